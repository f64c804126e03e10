// lumivane: a command-line host that loads the Lumivane module and drives it
// as the image editor would.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CliCommand.h"
#include "host/HostViolations.h"

namespace {

#if defined(_WIN32)
constexpr const char kModuleFileName[] = "Lumivane.8bi";
#else
constexpr const char kModuleFileName[] = "Lumivane.so";
#endif

const CliCommand kCommands[] = {
    {"info", "FILE.webp", "tell whether the plug-in opens FILE, and what it finds", RunInfoCommand},
    {"open", "FILE.webp OUTDIR", "open FILE and write its document, layers and metadata",
     RunOpenCommand},
    {"save", "OUT.webp IN.png... [options]", "save pictures as a still or animated WebP file",
     RunSaveCommand, kSaveOptions},
};

void PrintHelp(FILE* out) {
  std::fprintf(out,
               "usage: lumivane [--module PATH] COMMAND ARGS...\n"
               "\n"
               "Drives the Lumivane WebP plug-in through a simulated host.\n"
               "\n"
               "commands:\n");
  for (const CliCommand& command : kCommands) {
    std::fprintf(out, "  %-5s %-30s %s\n", command.name, command.usage, command.summary);
  }
  std::fprintf(out,
               "\n"
               "options:\n"
               "  --module PATH  the plug-in module (default: $LUMIVANE_MODULE, else %s\n"
               "                 next to this program)\n"
               "  --help         this text\n"
               "\n"
               "exit codes: 0 done, 1 the plug-in failed, 2 usage, 3 module or file not\n"
               "opened, 4 the plug-in broke the host contract\n",
               kModuleFileName);
}

std::string DefaultModulePath() {
  const char* from_environment = std::getenv("LUMIVANE_MODULE");
  if (from_environment != nullptr && *from_environment != '\0') return from_environment;
  return ExecutableFolder() + kModuleFileName;
}

}  // namespace

std::unique_ptr<PluginModule> CliContext::LoadModule() const {
  std::string error;
  std::unique_ptr<PluginModule> module = PluginModule::Load(module_path, &error);
  if (!module) std::fprintf(stderr, "lumivane: %s\n", error.c_str());
  return module;
}

int FinishWithViolations(const HostViolations& violations, int exit_code) {
  if (violations.empty()) return exit_code;
  std::fprintf(stderr, "lumivane: the plug-in broke the host contract:\n%s",
               violations.Report().c_str());
  return kExitViolations;
}

int main(int argc, char** argv) {
  CliContext context;
  context.module_path = DefaultModulePath();
  int index = 1;
  for (; index < argc && argv[index][0] == '-'; ++index) {
    if (std::strcmp(argv[index], "--help") == 0 || std::strcmp(argv[index], "-h") == 0) {
      PrintHelp(stdout);
      return kExitOk;
    }
    if (std::strcmp(argv[index], "--module") == 0 && index + 1 < argc) {
      context.module_path = argv[++index];
      continue;
    }
    std::fprintf(stderr, "lumivane: unknown option %s (see lumivane --help)\n", argv[index]);
    return kExitUsage;
  }
  if (index == argc) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  const char* name = argv[index];
  for (const CliCommand& command : kCommands) {
    if (std::strcmp(command.name, name) != 0) continue;
    std::vector<std::string> args(argv + index + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::printf("usage: lumivane %s %s\n  %s\n%s", command.name, command.usage, command.summary,
                  command.options);
      return kExitOk;
    }
    return command.run(context, args);
  }
  std::fprintf(stderr, "lumivane: unknown command %s (see lumivane --help)\n", name);
  return kExitUsage;
}
