// lumivane save OUTPUT.webp INPUT.png...: the pictures become a document (one
// layer each) that the plug-in saves as an action replays a save, with the
// settings in the action's descriptor and no dialog.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "CliCommand.h"
#include "host/PngReader.h"
#include "host/ResultCodeName.h"
#include "host/SaveSequence.h"

namespace {

constexpr const char kSaveUsage[] = "usage: lumivane save OUT.webp IN.png... [options]\n";

}  // namespace

extern const char kSaveOptions[] =
    "options:\n"
    "  --quality N                 0..100 (98 and above lossless; default 75)\n"
    "  --compression fastest|default|slowest\n"
    "  --keep-exif, --keep-xmp, --keep-color-profile   keep the document's metadata\n"
    "  --no-loop                   an animation plays once\n"
    "  --durations D1,D2,...       name the layers \"Frame i (D ms)\": several inputs\n"
    "                              then save as an animation\n"
    "  --exif FILE, --xmp FILE, --icc FILE   the document's EXIF, XMP, colour profile\n"
    "  --depth 8|16|32             the document's depth (default 8)\n"
    "  --mode rgb|gray|cmyk        the document's colour mode (default rgb)\n";

namespace {

struct SaveOptions {
  std::string output;
  std::vector<std::string> inputs;
  ActionSaveSettings settings;
  bool has_durations = false;
  std::vector<int32_t> durations;
  std::string exif_path;
  std::string xmp_path;
  std::string icc_path;
  int32_t depth = 8;
  int16_t mode = plugInModeRGBColor;
};

bool ParseInt(const std::string& text, int32_t low, int32_t high, int32_t* value) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || parsed < low || parsed > high) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

bool ParseDurations(const std::string& text, std::vector<int32_t>* durations) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
    int32_t duration = 0;
    if (!ParseInt(item, 0, 1073741829, &duration)) return false;
    durations->push_back(duration);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
  return false;
}

// False, with the reason in *error.
bool ParseOptions(const std::vector<std::string>& args, SaveOptions* options, std::string* error) {
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        *error = arg + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--keep-exif") {
      options->settings.keep_exif = true;
    } else if (arg == "--keep-xmp") {
      options->settings.keep_xmp = true;
    } else if (arg == "--keep-color-profile") {
      options->settings.keep_color_profile = true;
    } else if (arg == "--no-loop") {
      options->settings.loop_forever = false;
    } else if (arg == "--quality") {
      if (!value(&text)) return false;
      if (!ParseInt(text, 0, 100, &options->settings.quality)) {
        *error = "--quality takes a number from 0 to 100";
        return false;
      }
    } else if (arg == "--compression") {
      if (!value(&text)) return false;
      if (text == "fastest") {
        options->settings.compression = 0;
      } else if (text == "default") {
        options->settings.compression = 1;
      } else if (text == "slowest") {
        options->settings.compression = 2;
      } else {
        *error = "--compression takes fastest, default or slowest";
        return false;
      }
    } else if (arg == "--durations") {
      if (!value(&text)) return false;
      options->has_durations = true;
      if (!ParseDurations(text, &options->durations)) {
        *error = "--durations takes milliseconds separated by commas";
        return false;
      }
    } else if (arg == "--exif") {
      if (!value(&options->exif_path)) return false;
    } else if (arg == "--xmp") {
      if (!value(&options->xmp_path)) return false;
    } else if (arg == "--icc") {
      if (!value(&options->icc_path)) return false;
    } else if (arg == "--depth") {
      if (!value(&text)) return false;
      if (text != "8" && text != "16" && text != "32") {
        *error = "--depth takes 8, 16 or 32";
        return false;
      }
      options->depth = std::atoi(text.c_str());
    } else if (arg == "--mode") {
      if (!value(&text)) return false;
      if (text == "rgb") {
        options->mode = plugInModeRGBColor;
      } else if (text == "gray") {
        options->mode = plugInModeGrayScale;
      } else if (text == "cmyk") {
        options->mode = plugInModeCMYKColor;
      } else {
        *error = "--mode takes rgb, gray or cmyk";
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() < 2) {
    *error = "an output and at least one input are needed";
    return false;
  }
  options->output = files.front();
  options->inputs.assign(files.begin() + 1, files.end());
  if (options->has_durations && options->durations.size() != options->inputs.size()) {
    *error = "--durations needs one duration for each input";
    return false;
  }
  return true;
}

bool ReadFile(const std::string& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool BuildDocument(const SaveOptions& options, Document* document, std::string* error) {
  std::vector<RgbaImage> images(options.inputs.size());
  std::vector<std::u16string> names;
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    if (!ReadPngFile(options.inputs[i], &images[i], error)) return false;
    if (images[i].width != images[0].width || images[i].height != images[0].height) {
      *error = options.inputs[i] + " is not the size of " + options.inputs[0];
      return false;
    }
    names.push_back(AsciiToUtf16(options.has_durations
                                     ? "Frame " + std::to_string(i + 1) + " (" +
                                           std::to_string(options.durations[i]) + " ms)"
                                     : "Layer " + std::to_string(i + 1)));
  }
  *document = MakeDocument(images, names, options.mode, options.depth);
  std::string bytes;
  if (!options.exif_path.empty()) {
    if (!ReadFile(options.exif_path, &bytes, error)) return false;
    document->properties[MakeFourCC("EXIF")] = bytes;
  }
  if (!options.xmp_path.empty()) {
    if (!ReadFile(options.xmp_path, &bytes, error)) return false;
    document->properties[MakeFourCC("xmpd")] = bytes;
  }
  if (!options.icc_path.empty()) {
    if (!ReadFile(options.icc_path, &document->color_profile, error)) return false;
    document->has_color_profile = true;
  }
  return true;
}

// A regular (or not yet existing) output is written beside itself and moved
// into place only after a successful save, so a failure leaves no file or
// the old one untouched. A device such as /dev/full is written directly.
std::string StagingPath(const std::filesystem::path& output) {
  std::error_code ignored;
  if (std::filesystem::exists(output, ignored) &&
      !std::filesystem::is_regular_file(output, ignored)) {
    return output.string();
  }
  for (int n = 0;; ++n) {
    std::filesystem::path candidate = output;
    candidate += ".lumivane-" + std::to_string(n) + ".tmp";
    if (!std::filesystem::exists(candidate, ignored)) return candidate.string();
  }
}

}  // namespace

int RunSaveCommand(const CliContext& context, const std::vector<std::string>& args) {
  SaveOptions options;
  std::string error;
  if (!ParseOptions(args, &options, &error)) {
    std::fprintf(stderr, "lumivane: %s\n%s%s", error.c_str(), kSaveUsage, kSaveOptions);
    return kExitUsage;
  }
  Document document;
  if (!BuildDocument(options, &document, &error)) {
    std::fprintf(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  std::unique_ptr<PluginModule> module = context.LoadModule();
  if (!module) return kExitEnvironment;

  const std::string staging = StagingPath(options.output);
  SaveRequest request;
  request.document = &document;
  request.output_path = staging;
  request.play_info = plugInDialogDontDisplay;
  request.has_descriptor = true;
  request.descriptor = SaveSettingsDescriptor(options.settings);
  int exit_code = kExitOk;
  SimulatedHost host(*module);
  const SaveOutcome outcome = RunSave(host, request);
  std::error_code ignored;
  if (outcome.result != 0) {
    std::fprintf(stderr, "lumivane: save failed: result %d (%s)", outcome.result,
                 ResultCodeName(outcome.result));
    if (!outcome.error_string.empty()) std::fprintf(stderr, ": %s", outcome.error_string.c_str());
    std::fprintf(stderr, "\n");
    exit_code = kExitFailed;
  } else if (!outcome.file_problem.empty()) {
    host.violations().Add("output: " + outcome.file_problem);
  } else if (staging != options.output) {
    std::error_code moved;
    std::filesystem::rename(staging, options.output, moved);
    if (moved) {
      std::fprintf(stderr, "lumivane: cannot move the saved file to %s: %s\n",
                   options.output.c_str(), moved.message().c_str());
      exit_code = kExitEnvironment;
    }
  }
  if (staging != options.output) std::filesystem::remove(staging, ignored);
  if (exit_code == kExitOk) {
    std::printf(
        "%s: saved %zu %s as %s\n", options.output.c_str(), options.inputs.size(),
        options.inputs.size() == 1 ? "picture" : "pictures",
        document.layers.size() > 1 && options.has_durations ? "an animation" : "a still image");
  }
  host.CheckTeardown();
  return FinishWithViolations(host.violations(), exit_code);
}
