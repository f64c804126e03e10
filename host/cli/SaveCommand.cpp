// lumivane save OUTPUT.webp INPUT...: the pictures (PNG, JPEG, BMP or TGA)
// become a document (one layer each) that the plug-in saves as an action
// replays a save, with the settings in the action's descriptor and no dialog.

#include <cstdio>
#include <filesystem>
#include <map>

#include "host/FilePath.h"
#include "host/ImageFileReader.h"
#include "host/ResultCodeName.h"
#include "host/SaveSequence.h"
#include "host/cli/CliCommand.h"
#include "host/cli/ContainerFacts.h"
#include "host/cli/ImageModes.h"
#include "host/cli/InputFile.h"
#include "host/cli/Interrupt.h"
#include "host/cli/Print.h"
#include "host/cli/SaveTarget.h"
#include "host/cli/TerminalProgress.h"
#include "interface/FormatLimits.h"
#include "interface/HostKeys.h"

namespace {

struct SaveArguments {
  std::string output;
  std::vector<std::string> inputs;
  ActionSaveSettings settings;
  std::vector<int32_t> durations;  // empty: no durations given
  std::string exif_path;
  std::string xmp_path;
  std::string icc_path;
  std::string compression = "default";
  int32_t depth = 8;
  std::string mode = "rgb";
  bool force = false;
};

// One table serves both the option's check and the lookup in RunSaveCommand, so a name that passed
// the check is found by at().
const std::map<std::string, int32_t> kCompressions = {
    {"fastest", 0}, {"default", 1}, {"slowest", 2}};

bool ReadFile(const std::string& path, std::string* bytes, std::string* error) {
  std::string reason;
  if (ReadEntireFile(path, bytes, &reason)) return true;
  *error = "cannot read " + Quoted(path) + ": " + reason;
  return false;
}

// The bytes of a picture's pixels as 8-bit RGBA.
uint64_t RgbaBytes(int32_t width, int32_t height) { return uint64_t(width) * uint64_t(height) * 4; }

// Durations given with spaces (--durations 100 200 300) leave the numbers
// after the first as inputs: for an input that is a plain number and no
// file, the hint that the durations are one list.
std::string DurationsHint(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    std::error_code ignored;
    if (!input.empty() && input.find_first_not_of("0123456789") == std::string::npos &&
        !std::filesystem::exists(PathFromUtf8(input), ignored)) {
      return " (durations are one comma-separated list: --durations 100,200,300)";
    }
  }
  return {};
}

// Reads one input, "-" from standard input; the exit code, with the message
// in *error.
int ReadInput(const std::string& input, RgbaImage* image, std::string* error) {
  InputFile file;
  if (!file.Prepare(input, error)) return kExitEnvironment;
  switch (ReadImageFile(file.path(), kMaxWebPDimension, image, error)) {
    case ImageRead::kDone:
      return kExitOk;
    case ImageRead::kUnreadable:
      // The reader names the file it read: for "-" a copy of no interest.
      if (input == "-") error->replace(error->find(file.path()), file.path().size(), "-");
      *error += DurationsHint({input});
      return kExitEnvironment;
    case ImageRead::kTooLarge:
      *error = TooLargeForWebP(input, image->width, image->height);
      return kExitFailed;
    case ImageRead::kNoMemory:
      *error = NotEnoughMemory("read", input, RgbaBytes(image->width, image->height));
      return kExitFailed;
  }
  return kExitFailed;
}

// Several pictures without durations are layers of a still, which only
// shows their merged picture.
void NoteMergedStill(const SaveArguments& options) {
  if (options.inputs.size() < 2 || !options.durations.empty()) return;
  Print(stderr,
        "lumivane: the %zu pictures are layers of a still image: only their merged picture "
        "is saved (--durations D1,D2,... makes them an animation)\n",
        options.inputs.size());
}

// The document of the pictures and metadata files; the exit code, with the
// message in *error. Once the pictures are read, *needed is about what the
// save takes: the layers, the merged picture and the plug-in's gathered copy.
int BuildDocument(const SaveArguments& options, Document* document, uint64_t* needed,
                  std::string* error) {
  std::vector<RgbaImage> images(options.inputs.size());
  std::vector<std::u16string> names;
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    const int read = ReadInput(options.inputs[i], &images[i], error);
    if (read != kExitOk) return read;
    if (images[i].width != images[0].width || images[i].height != images[0].height) {
      *error = Quoted(options.inputs[i]) + " is not the size of " + Quoted(options.inputs[0]);
      return kExitEnvironment;
    }
    names.push_back(AsciiToUtf16(!options.durations.empty()
                                     ? "Frame " + std::to_string(i + 1) + " (" +
                                           std::to_string(options.durations[i]) + " ms)"
                                     : "Layer " + std::to_string(i + 1)));
  }
  *needed = RgbaBytes(images[0].width, images[0].height) * (images.size() + 2);
  *document =
      MakeDocument(std::move(images), names, DocumentModesByName().at(options.mode), options.depth);
  std::string bytes;
  if (!options.exif_path.empty()) {
    if (!ReadFile(options.exif_path, &bytes, error)) return kExitEnvironment;
    document->properties[kExifProperty] = bytes;
  }
  if (!options.xmp_path.empty()) {
    if (!ReadFile(options.xmp_path, &bytes, error)) return kExitEnvironment;
    document->properties[kXmpProperty] = bytes;
  }
  if (!options.icc_path.empty()) {
    if (!ReadFile(options.icc_path, &document->color_profile, error)) return kExitEnvironment;
    document->has_color_profile = true;
  }
  return kExitOk;
}

// A metadata file without its keep flag is read into the document but the
// plug-in, as told, leaves it out of the file.
void WarnOfUnkeptMetadata(const SaveArguments& options) {
  const struct {
    const std::string& path;
    bool kept;
    const char* option;
    const char* flag;
  } kinds[] = {
      {options.exif_path, options.settings.keep_exif, "--exif", "--keep-exif"},
      {options.xmp_path, options.settings.keep_xmp, "--xmp", "--keep-xmp"},
      {options.icc_path, options.settings.keep_color_profile, "--icc", "--keep-color-profile"}};
  for (const auto& kind : kinds) {
    if (!kind.path.empty() && !kind.kept) {
      Print(stderr, "lumivane: warning: %s %s is not written without %s\n", kind.option,
            Quoted(kind.path).c_str(), kind.flag);
    }
  }
}

// "an animation of F frames" or "a still image", as the saved file says;
// for pictures with durations saved as a still, why.
std::string WhatTheFileHolds(const std::string& path, const SaveArguments& options) {
  std::string bytes;
  ContainerFacts facts;
  if (!ReadEntireFile(path, &bytes) || !ReadContainerFacts(bytes, &facts)) return "a WebP file";
  if (facts.durations.size() > 1) {
    return "an animation of " + std::to_string(facts.durations.size()) + " frames";
  }
  std::string still = "a still image";
  if (!options.durations.empty() && options.inputs.size() > size_t(kMaxAnimationFrames)) {
    still += " (an animation has at most " + std::to_string(kMaxAnimationFrames) + " frames: the " +
             std::to_string(options.inputs.size()) + " layers were merged)";
  }
  return still;
}

int SaveDocument(const CliContext& context, const SaveArguments& options, uint64_t* needed) {
  if (!options.durations.empty() && options.durations.size() != options.inputs.size()) {
    Print(stderr, "lumivane: --durations: %zu durations for %zu inputs%s\n",
          options.durations.size(), options.inputs.size(), DurationsHint(options.inputs).c_str());
    return kExitUsage;
  }
  WarnOfUnkeptMetadata(options);
  NoteMergedStill(options);
  std::string error;
  Document document;
  const int built = BuildDocument(options, &document, needed, &error);
  if (built != kExitOk) {
    Print(stderr, "lumivane: %s\n", error.c_str());
    return built;
  }
  std::unique_ptr<PluginModule> module = context.LoadModule();
  if (!module) return kExitEnvironment;

  SaveTarget target;
  const int prepared = target.Prepare(options.output, options.force, &error);
  if (prepared != kExitOk) {
    Print(stderr, "lumivane: %s\n", error.c_str());
    return prepared;
  }
  ActionSaveSettings settings = options.settings;
  settings.compression = kCompressions.at(options.compression);
  SaveRequest request = ReplayedSaveRequest(document, target.write_path(), settings);
  // What the plug-in has read is its own copy from then on.
  request.release_read_pixels = &document;
  int exit_code = kExitOk;
  SimulatedHost host(*module);
  SaveOutcome outcome;
  {
    // The plug-in's own reports: for an animation a step per frame gathered,
    // per frame encoded and one for the file; for a still the encoder's
    // percentage.
    TerminalProgress progress;
    host.hooks().progress = [&progress](int32_t done, int32_t total) {
      progress.Show("saving", done, total);
    };
    host.hooks().abort = InterruptRequested;
    outcome = RunSave(host, request);
    host.hooks().progress = nullptr;
    host.hooks().abort = nullptr;
  }
  if (!outcome.open_error.empty()) {
    Print(stderr, "lumivane: %s\n", outcome.open_error.c_str());
    exit_code = kExitEnvironment;
  } else if (InterruptRequested()) {
    Print(stderr, "lumivane: save interrupted: result %d (%s)\n", outcome.result,
          ResultCodeName(outcome.result));
    exit_code = kExitFailed;
  } else if (outcome.failed_step == "write continue" &&
             (outcome.result == writErr || outcome.result == dskFulErr)) {
    Print(stderr, "lumivane: %s\n", target.WriteFailure(outcome.result == dskFulErr).c_str());
    exit_code = kExitEnvironment;
  } else if (outcome.result == memFullErr) {
    Print(stderr, "lumivane: %s\n", NotEnoughMemory("encode", options.output, *needed).c_str());
    exit_code = kExitFailed;
  } else if (outcome.result != 0) {
    Print(stderr, "lumivane: save failed at %s: result %d (%s)", outcome.failed_step.c_str(),
          outcome.result, ResultCodeName(outcome.result));
    if (!outcome.error_string.empty()) Print(stderr, ": %s", outcome.error_string.c_str());
    Print(stderr, "\n");
    exit_code = kExitFailed;
  } else if (!outcome.close_error.empty()) {
    Print(stderr, "lumivane: cannot write '%s': %s\n", options.output.c_str(),
          outcome.close_error.c_str());
    exit_code = kExitEnvironment;
  } else if (!outcome.file_problem.empty()) {
    host.violations().Add("output: " + outcome.file_problem);
  }
  // What the file holds, from the bytes the plug-in wrote (the staged file).
  const std::string holds =
      exit_code == kExitOk ? WhatTheFileHolds(target.write_path(), options) : std::string();
  if (exit_code == kExitOk && outcome.file_problem.empty() && !target.Commit(&error)) {
    Print(stderr, "lumivane: %s\n", error.c_str());
    exit_code = kExitEnvironment;
  }
  host.CheckTeardown();
  // Only a file in place, from a plug-in that kept the contract, is saved.
  if (exit_code == kExitOk && host.violations().empty()) {
    // Standard output may be the file itself; the line is then a message.
    Print(target.to_standard_output() ? stderr : stdout, "%s%s: saved %zu %s as %s\n",
          target.to_standard_output() ? "lumivane: " : "", options.output.c_str(),
          options.inputs.size(), options.inputs.size() == 1 ? "picture" : "pictures",
          holds.c_str());
  }
  return FinishWithViolations(host.violations(), exit_code);
}

}  // namespace

void AddSaveCommand(CLI::App& app, CliContext& context) {
  CLI::App* command = app.add_subcommand("save", "save pictures as a still or animated WebP file");
  auto arguments = std::make_shared<SaveArguments>();
  SaveArguments& options = *arguments;
  command->add_option("OUT", options.output, "the WebP file to write; - for standard output")
      ->required();
  command
      ->add_option("IN", options.inputs,
                   "pictures (PNG, JPEG, BMP or TGA), one layer each; - for standard input")
      ->required();
  command
      ->add_option("--quality", options.settings.quality,
                   "the plug-in dialog's quality (not cwebp's -q): 0..97 lossy, 98 and 99 "
                   "near-lossless, 100 lossless")
      ->check(CLI::Range(0, 100))
      ->capture_default_str();
  command->add_option("--compression", options.compression, "compression effort")
      ->check(CLI::IsMember(kCompressions))
      ->capture_default_str();
  command->add_flag("--force", options.force,
                    "replace OUT also when it is no WebP file (a WebP file is always replaced)");
  command->add_flag("--keep-exif", options.settings.keep_exif, "keep the document's EXIF");
  command->add_flag("--keep-xmp", options.settings.keep_xmp, "keep the document's XMP");
  command->add_flag("--keep-color-profile", options.settings.keep_color_profile,
                    "keep the document's colour profile");
  command->add_flag_callback(
      "--no-loop", [&options] { options.settings.loop_forever = false; },
      "an animation plays once");
  command
      ->add_option("--durations", options.durations,
                   "one comma-separated list of milliseconds, 0 to 16777215 each: names the "
                   "layers \"Frame i (D ms)\", which makes several inputs an animation")
      ->type_name("100,200,300")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(0, kMaxWebPFrameDuration).description(""));
  // Files are not checked here: one that cannot be read is exit code 3, as
  // for the pictures.
  command->add_option("--exif", options.exif_path,
                      "the document's EXIF (written with --keep-exif)");
  command->add_option("--xmp", options.xmp_path, "the document's XMP (written with --keep-xmp)");
  command->add_option("--icc", options.icc_path,
                      "the document's colour profile (written with --keep-color-profile)");
  command->add_option("--depth", options.depth, "the document's bits per sample")
      ->check(CLI::IsMember({8, 16, 32}))
      ->capture_default_str();
  command->add_option("--mode", options.mode, "the document's colour mode")
      ->check(CLI::IsMember(DocumentModesByName()))
      ->capture_default_str();
  command->callback([&context, arguments] {
    uint64_t needed = 0;
    context.exit_code = RunWithinMemory(
        "encode", arguments->output, [&] { return SaveDocument(context, *arguments, &needed); },
        [&] { return needed; });
  });
}
