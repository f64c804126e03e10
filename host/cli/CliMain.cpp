// lumivane: a command-line host that loads the Lumivane module and drives it
// as the image editor would.

#include <webp/decode.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "LumivaneVersion.h"
#include "host/HostViolations.h"
#include "host/cli/CliCommand.h"
#include "host/cli/FileSystem.h"
#include "host/cli/Interrupt.h"
#include "host/cli/Print.h"
#include "interface/FormatLimits.h"

namespace {

#if defined(_WIN32)
constexpr const char kModuleFileName[] = "Lumivane.8bi";
#else
constexpr const char kModuleFileName[] = "Lumivane.so";
#endif

constexpr const char kExitCodes[] =
    "exit codes: 0 done, 1 the plug-in failed, 2 usage, 3 module or file not opened,\n"
    "4 the plug-in broke the host contract";

// CLI11's help, version and errors, printed as the commands print.
int ExitAsCli11Says(const CLI::App& app, const CLI::Error& error) {
  std::ostringstream out;
  std::ostringstream errors;
  const int code = app.exit(error, out, errors);
  PrintText(stdout, out.str());
  PrintText(stderr, errors.str());
  return code;
}

}  // namespace

std::unique_ptr<PluginModule> CliContext::LoadModule() const {
  std::string error;
  std::unique_ptr<PluginModule> module = PluginModule::Load(module_path, &error);
  if (!module) Print(stderr, "lumivane: %s\n", error.c_str());
  return module;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

std::string NotEnoughMemory(const char* doing, const std::string& file, uint64_t bytes) {
  constexpr uint64_t kMiB = uint64_t(1) << 20;
  return std::string("not enough memory to ") + doing + " " + Quoted(file) + " (about " +
         std::to_string((bytes + kMiB - 1) / kMiB) + " MiB needed)";
}

int RunWithinMemory(const char* doing, const std::string& file, const std::function<int()>& command,
                    const std::function<uint64_t()>& needed) {
  try {
    return command();
  } catch (const std::bad_alloc&) {
    Print(stderr, "lumivane: %s\n", NotEnoughMemory(doing, file, needed()).c_str());
    return kExitFailed;
  }
}

std::string TooLargeForWebP(const std::string& file, int32_t width, int32_t height) {
  const std::string side = std::to_string(kMaxWebPDimension);
  return Quoted(file) + " is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels: WebP images can be at most " + side + " x " + side + " pixels";
}

int FinishWithViolations(const HostViolations& violations, int exit_code) {
  if (violations.empty()) return exit_code;
  Print(stderr, "lumivane: the plug-in broke the host contract:\n");
  std::istringstream lines(violations.Report());
  for (std::string line; std::getline(lines, line);) {
    Print(stderr, "lumivane:   %s\n", line.c_str());
  }
  return kExitViolations;
}

int main(int argc, char** argv) {
  std::vector<std::string> arguments = ProgramArguments(argc, argv);
  CliContext context;
  context.module_path =
      EnvironmentVariable("LUMIVANE_MODULE").value_or(ExecutableFolder() + kModuleFileName);

  CLI::App app("Drives the Lumivane WebP plug-in through a simulated host.", "lumivane");
  app.footer(kExitCodes);
  // Scanners match the library's Debian version against Debian's fixes; the
  // upstream number alone would be reported as unpatched.
  const std::string webp_origin = LUMIVANE_WEBP_ORIGIN;
  app.set_version_flag("--version", std::string(LUMIVANE_PRODUCT_NAME) + " " + LUMIVANE_VERSION +
                                        " (libwebp " +
                                        FormatLibraryVersion(WebPGetDecoderVersion()) +
                                        (webp_origin.empty() ? "" : ", " + webp_origin) + ")");
  app.add_option("--module", context.module_path,
                 std::string("the plug-in module (default: $LUMIVANE_MODULE, else ") +
                     kModuleFileName + " next to this program)");
  // At most one, so that a word that is no command is named as unexpected.
  app.require_subcommand(0, 1);
  // The commands, made after these settings, inherit them: a command hands
  // the options it does not know to the program, so that --module may follow
  // the command's name too; what nobody takes is named in the order given
  // (CLI11's own error lists it backwards), before any command runs.
  app.fallthrough();
  app.allow_extras();
  AddInfoCommand(app, context);
  AddOpenCommand(app, context);
  AddSaveCommand(app, context);
  app.parse_complete_callback([&app] {
    // "--", which ends the options, is kept among the extras but not counted.
    if (app.remaining_size(true) == 0) return;
    std::vector<std::string> extras = app.remaining(true);
    extras.erase(std::remove(extras.begin(), extras.end(), "--"), extras.end());
    throw CLI::ParseError(std::string(extras.size() == 1 ? "The following argument was"
                                                         : "The following arguments were") +
                              " not expected: " + CLI::detail::join(extras, " "),
                          CLI::ExitCodes::ExtrasError);
  });
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return std::string("lumivane: ") + error.what() +
           "\nlumivane: run with --help for more information\n";
  });

  UseBinaryStandardStreams();
  InstallInterruptHandlers();
  std::vector<char*> words;
  for (std::string& argument : arguments) words.push_back(argument.data());
  try {
    app.parse(int(words.size()), words.data());
  } catch (const CLI::CallForHelp& help) {
    return ExitAsCli11Says(app, help);
  } catch (const CLI::CallForAllHelp& help) {
    return ExitAsCli11Says(app, help);
  } catch (const CLI::CallForVersion& version) {
    return ExitAsCli11Says(app, version);
  } catch (const CLI::ParseError& error) {
    // CLI11's own codes differ by error; a usage error is one code here.
    ExitAsCli11Says(app, error);
    return kExitUsage;
  }
  if (app.get_subcommands().empty()) {
    PrintText(stderr, app.help());
    return kExitUsage;
  }
  EndIfInterrupted();
  return context.exit_code;
}
