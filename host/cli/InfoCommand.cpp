// lumivane info FILE: the filter-file check through the loaded module and,
// for a file it recognises, what an open tells: size, frames with their layer
// names, and the metadata handed to the host.

#include <cstdio>

#include "host/FilterFileSequence.h"
#include "host/OpenSequence.h"
#include "host/ResultCodeName.h"
#include "host/Utf8Text.h"
#include "host/cli/CliCommand.h"

namespace {

void PrintPayload(const char* name, const std::optional<std::string>& payload) {
  if (payload) std::printf("  %-8s %zu bytes\n", name, payload->size());
}

// Prints what the open gave; false when it failed.
bool PrintOpen(const OpenDocument& document) {
  if (document.result != noErr) {
    std::printf("  open failed: %s (%d)\n", ResultCodeName(document.result), document.result);
    return false;
  }
  std::printf("  %d x %d, %d planes of %d bits%s\n", document.width, document.height,
              document.planes, document.depth,
              document.transparency_plane >= 0 ? ", with transparency" : "");
  if (document.layers.empty()) {
    std::printf("  one frame\n");
  } else {
    std::printf("  %zu frames:\n", document.layers.size());
    for (const OpenLayer& layer : document.layers) {
      std::printf("    %s\n", layer.name ? Utf8FromUtf16(*layer.name).c_str() : "(no name)");
    }
  }
  PrintPayload("EXIF", document.exif);
  PrintPayload("XMP", document.xmp);
  PrintPayload("ICC", document.icc);
  return true;
}

int RunInfo(const CliContext& context, const std::string& path) {
  std::unique_ptr<PluginModule> module = context.LoadModule();
  if (!module) return kExitEnvironment;
  SimulatedHost host(*module);
  std::string error;
  if (!host.file().Open(path, FileAccess::kRead, &error)) {
    std::fprintf(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  const int16_t result = RunFilterFile(host);
  host.file().Close();
  int exit_code = kExitOk;
  if (result != noErr) {
    std::printf("%s: not a file the plug-in can open (%s)\n", path.c_str(), ResultCodeName(result));
    exit_code = kExitFailed;
  } else {
    std::printf("%s: WebP file\n", path.c_str());
    OpenDocument document;
    if (!OpenWebPFile(host, path, OpenOptions{}, &document, &error)) {
      std::fprintf(stderr, "lumivane: %s\n", error.c_str());
      return kExitEnvironment;
    }
    if (!PrintOpen(document)) exit_code = kExitFailed;
  }
  host.CheckTeardown();
  return FinishWithViolations(host.violations(), exit_code);
}

}  // namespace

void AddInfoCommand(CLI::App& app, CliContext& context) {
  CLI::App* command =
      app.add_subcommand("info", "tell whether the plug-in opens FILE, and what it finds");
  auto path = std::make_shared<std::string>();
  command->add_option("FILE", *path, "a WebP file")->required();
  command->callback([&context, path] { context.exit_code = RunInfo(context, *path); });
}
