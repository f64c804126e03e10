// lumivane info FILE: the filter-file check through the loaded module and,
// for a file it recognises, what read start describes (size, mode, frames,
// the metadata handed to the host) without taking a frame, with whether the
// file has alpha, whether its frames are lossy or lossless, and an
// animation's durations and loop count read from the container.

#include <cstdio>

#include "host/FilterFileSequence.h"
#include "host/OpenSequence.h"
#include "host/ResultCodeName.h"
#include "host/cli/CliCommand.h"
#include "host/cli/ContainerFacts.h"
#include "host/cli/FileSystem.h"
#include "host/cli/ImageModes.h"
#include "host/cli/InputFile.h"
#include "host/cli/Print.h"
#include "interface/FormatLimits.h"

namespace {

// A payload that is absent prints no line at all, while one that is present but empty still prints
// as "0 bytes".
void PrintPayload(const char* name, const std::optional<std::string>& payload) {
  if (payload) Print(stdout, "  %-8s %zu bytes\n", name, payload->size());
}

void PrintFrames(int32_t count, const ContainerFacts& facts) {
  if (count <= 1) {
    Print(stdout, "  one frame\n");
  } else {
    Print(stdout, "  %d frames", count);
    // The count comes from the plug-in and the durations from the container, so they are listed
    // only when both agree on the number of frames: 3 frames with 100, 100 and 50 print as "3
    // frames: 100, 100, 50 ms".
    if (facts.durations.size() == size_t(count)) {
      for (size_t i = 0; i < facts.durations.size(); ++i) {
        Print(stdout, "%s%d", i == 0 ? ": " : ", ", facts.durations[i]);
      }
      Print(stdout, " ms");
    }
    if (facts.loop_count == 0) {
      Print(stdout, "; loop count 0 (plays forever)\n");
    } else {
      Print(stdout, "; loop count %d\n", facts.loop_count);
    }
  }
  // Both flags can be set, since one animation may mix the two kinds of frame; with neither set
  // the line is left out.
  if (facts.lossy || facts.lossless) {
    Print(stdout, "  %s\n",
          !facts.lossless ? "lossy"
          : !facts.lossy  ? "lossless"
                          : "lossy and lossless frames");
  }
}

void PrintDocument(const OpenDocument& document, const ContainerFacts& facts) {
  Print(stdout, "  %d x %d %s, %d bits%s\n", document.width, document.height,
        ImageModeName(document.mode).c_str(), document.depth,
        facts.has_alpha ? ", with transparency" : "");
  PrintFrames(document.layer_count, facts);
  PrintPayload("EXIF", document.exif);
  PrintPayload("XMP", document.xmp);
  PrintPayload("ICC", document.icc);
}

int RunInfo(const CliContext& context, const std::string& name) {
  InputFile input;
  std::string error;
  if (!input.Prepare(name, &error)) {
    Print(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  std::unique_ptr<PluginModule> module = context.LoadModule();
  if (!module) return kExitEnvironment;
  SimulatedHost host(*module);
  if (!host.file().Open(input.path(), FileAccess::kRead, &error)) {
    Print(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  const int16_t result = RunFilterFile(host);
  // Closed whatever the check returned, and before OpenWebPFile is given the same path to open.
  host.file().Close();
  int exit_code = kExitOk;
  if (result != noErr) {
    Print(stderr, "lumivane: %s: not a file the plug-in can open (%s)\n", name.c_str(),
          ResultCodeName(result));
    exit_code = kExitFailed;
  } else {
    OpenOptions options;
    options.describe_only = true;
    options.largest_side = kMaxWebPDimension;
    options.memory_limit = PhysicalMemoryBytes();
    OpenDocument document;
    // Two outcomes are kept apart: a false return carries a message in error and ends as
    // kExitEnvironment, while an open that ran but was refused leaves its code in document.result
    // and ends as kExitFailed.
    if (!OpenWebPFile(host, input.path(), options, &document, &error)) {
      Print(stderr, "lumivane: %s\n", error.c_str());
      return kExitEnvironment;
    }
    if (document.result != noErr) {
      ReportFailedOpen(name, input.path(), document);
      exit_code = kExitFailed;
    } else {
      ContainerFacts facts;
      std::string bytes;
      // A failed read here does not fail the command: facts keeps its initial values and what the
      // plug-in described is still printed.
      if (ReadEntireFile(input.path(), &bytes)) ReadContainerFacts(bytes, &facts);
      Print(stdout, "%s: WebP file\n", name.c_str());
      PrintDocument(document, facts);
    }
  }
  // Comes before violations() is read, so that anything the teardown check adds can still affect
  // the exit code. The early returns above skip both.
  host.CheckTeardown();
  return FinishWithViolations(host.violations(), exit_code);
}

}  // namespace

void AddInfoCommand(CLI::App& app, CliContext& context) {
  CLI::App* command =
      app.add_subcommand("info", "tell whether the plug-in opens FILE, and what it finds");
  // The parser fills this string and the callback reads it after this function has returned, so
  // the callback shares ownership of it. The context is captured by reference and must outlive the
  // app's parsing.
  auto path = std::make_shared<std::string>();
  command->add_option("FILE", *path, "a WebP file; - for standard input")->required();
  command->callback([&context, path] {
    context.exit_code = RunWithinMemory(
        "read", *path, [&] { return RunInfo(context, *path); },
        [&] { return OpenBytes(*path, OpenDocument{}); });
  });
}
