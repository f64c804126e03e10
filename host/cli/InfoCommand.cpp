// lumivane info FILE: the filter-file check through the loaded module.

#include <cstdio>

#include "CliCommand.h"
#include "host/FilterFileSequence.h"

int RunInfoCommand(const CliContext& context, const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: lumivane info FILE.webp\n");
    return kExitUsage;
  }
  const std::string& path = args[0];
  std::unique_ptr<PluginModule> module = context.LoadModule();
  if (!module) return kExitEnvironment;
  int exit_code = kExitOk;
  SimulatedHost host(*module);
  std::string error;
  if (!host.file().Open(path, FileAccess::kRead, &error)) {
    std::fprintf(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  const int16_t result = RunFilterFile(host);
  host.file().Close();
  if (result == 0) {
    std::printf("%s: WebP file, the plug-in can open it\n", path.c_str());
  } else {
    std::printf("%s: not a file the plug-in can open (result %d)\n", path.c_str(), result);
    exit_code = kExitFailed;
  }
  host.CheckTeardown();
  return FinishWithViolations(host.violations(), exit_code);
}
