// lumivane open: not available in this build yet.

#include <cstdio>

#include "CliCommand.h"

int RunOpenCommand(const CliContext&, const std::vector<std::string>&) {
  std::fprintf(stderr, "lumivane: open is not available in this build\n");
  return kExitUsage;
}
