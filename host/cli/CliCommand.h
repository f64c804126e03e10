// What the commands of the command-line host share. Each command adds itself
// to the program's CLI11 app; its callback runs the command and leaves the
// exit code in the context.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostViolations.h"
#include "host/OpenDocument.h"
#include "host/PluginModule.h"

// Exit codes of `lumivane`.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;       // the plug-in refused or failed the work
constexpr int kExitUsage = 2;        // bad command line, or a command not available
constexpr int kExitEnvironment = 3;  // the module or a file could not be opened
constexpr int kExitViolations = 4;   // the plug-in broke the host contract

struct CliContext {
  std::string module_path;
  int exit_code = kExitOk;
  // Loads the module, or prints why it cannot and returns null.
  std::unique_ptr<PluginModule> LoadModule() const;
};

void AddInfoCommand(CLI::App& app, CliContext& context);
void AddOpenCommand(CLI::App& app, CliContext& context);
void AddSaveCommand(CLI::App& app, CliContext& context);

// Prints the host's violations to stderr; returns kExitViolations when there
// are any, else `exit_code`.
int FinishWithViolations(const HostViolations& violations, int exit_code);

// About what an open of the file at `path` takes: the whole file, the
// decoder's canvas and the host's composite (the file alone until read start
// has described the document).
uint64_t OpenBytes(const std::string& path, const OpenDocument& document);

// Prints why the open of `name` (the host's copy at `path`) failed: the
// result, and the host's refusal or what is wrong with the file.
void ReportFailedOpen(const std::string& name, const std::string& path,
                      const OpenDocument& document);

// "not enough memory to DOING 'FILE' (about N MiB needed)": every command's
// message when memory runs out, the bytes rounded up to whole MiB.
std::string NotEnoughMemory(const char* doing, const std::string& file, uint64_t bytes);

// Runs `command` and returns its exit code. Memory that runs out anywhere in
// it ends it instead, with exit 1 and NotEnoughMemory(doing, file, needed())
// on stderr, `needed` asked at that moment; what the command made is gone by
// then with the objects that held it.
int RunWithinMemory(const char* doing, const std::string& file, const std::function<int()>& command,
                    const std::function<uint64_t()>& needed);

// "'FILE' is W x H pixels: WebP images can be at most 16383 x 16383 pixels",
// the plug-in's own words for a picture it refuses.
std::string TooLargeForWebP(const std::string& file, int32_t width, int32_t height);

// The whole file; false, with the system's reason in *reason when asked,
// when it cannot be read.
bool ReadEntireFile(const std::string& path, std::string* bytes, std::string* reason = nullptr);

// A name as every message quotes it: 'NAME'.
std::string Quoted(const std::string& name);

// The folder of the running executable, with a trailing separator
// (ProgramPosix.cpp, ProgramWin32.cpp).
std::string ExecutableFolder();

// The program's arguments, its name first, in UTF-8: on Windows read as
// UTF-16 from the system, whose narrow `argv` went through the ANSI code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The value of an environment variable, read as the arguments are.
std::optional<std::string> EnvironmentVariable(const char* name);
