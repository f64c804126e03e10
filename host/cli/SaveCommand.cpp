// lumivane save: not available in this build yet.

#include <cstdio>

#include "CliCommand.h"

int RunSaveCommand(const CliContext&, const std::vector<std::string>&) {
  std::fprintf(stderr, "lumivane: save is not available in this build\n");
  return kExitUsage;
}
