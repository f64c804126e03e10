// The command table of the command-line host and what every command shares.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/HostViolations.h"
#include "host/PluginModule.h"

// Exit codes of `lumivane`.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;       // the plug-in refused or failed the work
constexpr int kExitUsage = 2;        // bad command line, or a command not available
constexpr int kExitEnvironment = 3;  // the module or a file could not be opened
constexpr int kExitViolations = 4;   // the plug-in broke the host contract

struct CliContext {
  std::string module_path;
  // Loads the module, or prints why it cannot and returns null.
  std::unique_ptr<PluginModule> LoadModule() const;
};

using CommandFunction = int (*)(const CliContext& context, const std::vector<std::string>& args);

struct CliCommand {
  const char* name;
  const char* usage;  // the arguments, for --help
  const char* summary;
  CommandFunction run;
  const char* options = "";  // the command's options, one a line, for its --help
};

int RunInfoCommand(const CliContext& context, const std::vector<std::string>& args);
int RunOpenCommand(const CliContext& context, const std::vector<std::string>& args);
int RunSaveCommand(const CliContext& context, const std::vector<std::string>& args);
extern const char kSaveOptions[];

// Prints the host's violations to stderr; returns kExitViolations when there
// are any, else `exit_code`.
int FinishWithViolations(const HostViolations& violations, int exit_code);

// The folder of the running executable, with a trailing separator.
std::string ExecutableFolder();
