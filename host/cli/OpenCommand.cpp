// lumivane open [--read-continue-first] FILE.webp OUTDIR: opens FILE through
// the plug-in and writes OUTDIR/document.json, with the document's pixels and
// each layer as PNG and the metadata the host received as raw files beside it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/OpenSequence.h"
#include "host/ResultCodeName.h"
#include "host/Utf8Text.h"
#include "host/cli/CliCommand.h"
#include "host/cli/PngWrite.h"
#include "host/cli/TerminalProgress.h"

namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// Writes a payload the host received; its file name for document.json, or
// null when there was none.
nlohmann::ordered_json WritePayload(const fs::path& folder, const char* name,
                                    const std::optional<std::string>& payload, bool* ok) {
  if (!payload) return nullptr;
  *ok = WriteFile(folder / name, *payload) && *ok;
  return name;
}

std::string LayerFileName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "layer-%03zu.png", index + 1);
  return name;
}

// The pictures and payloads of an open that succeeded, and document.json
// with its keys in the documented order.
bool WriteDocument(const fs::path& folder, const OpenDocument& document, int png_level) {
  const bool opened = document.result == noErr;
  bool ok = true;
  nlohmann::ordered_json json;
  json["result"] = document.result;
  json["result_name"] = ResultCodeName(document.result);
  json["width"] = document.width;
  json["height"] = document.height;
  json["mode"] = document.mode;
  json["depth"] = document.depth;
  json["planes"] = document.planes;

  json["composite"] = nullptr;
  if (opened && document.composite.delivered) {
    ok = WriteRgbaPng((folder / "composite.png").string(), document.width, document.height,
                      document.CompositeRgba(), png_level) &&
         ok;
    json["composite"] = "composite.png";
  }

  json["layers"] = nlohmann::ordered_json::array();
  for (size_t i = 0; opened && i < document.layers.size(); ++i) {
    const std::string png = LayerFileName(i);
    ok = WriteRgbaPng((folder / png).string(), document.width, document.height,
                      document.LayerRgba(i), png_level) &&
         ok;
    const std::optional<std::u16string>& name = document.layers[i].name;
    nlohmann::ordered_json layer;
    layer["name"] = name ? nlohmann::ordered_json(Utf8FromUtf16(*name)) : nullptr;
    layer["png"] = png;
    json["layers"].push_back(std::move(layer));
  }

  const std::optional<std::string> none;
  json["exif"] = WritePayload(folder, "exif.bin", opened ? document.exif : none, &ok);
  json["xmp"] = WritePayload(folder, "xmp.xml", opened ? document.xmp : none, &ok);
  json["icc"] = WritePayload(folder, "profile.icc", opened ? document.icc : none, &ok);
  json["history"] = document.history ? nlohmann::ordered_json(*document.history) : nullptr;
  // The history note is the plug-in's bytes: what is not UTF-8 in it becomes
  // U+FFFD rather than costing the whole document.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  return WriteFile(folder / "document.json", text) && ok;
}

struct OpenArguments {
  std::string input;
  std::string folder;
  OpenOptions options;
  int png_level = kDefaultPngLevel;
};

int RunOpen(const CliContext& context, const OpenArguments& arguments) {
  const std::string& input = arguments.input;
  const fs::path folder = arguments.folder;
  std::error_code error_code;
  fs::create_directories(folder, error_code);
  if (error_code) {
    std::fprintf(stderr, "lumivane: cannot make %s: %s\n", folder.string().c_str(),
                 error_code.message().c_str());
    return kExitEnvironment;
  }

  std::unique_ptr<PluginModule> module = context.LoadModule();
  if (!module) return kExitEnvironment;
  SimulatedHost host(*module);
  OpenDocument document;
  std::string error;
  bool opened;
  {
    TerminalProgress progress;
    OpenOptions options = arguments.options;
    options.layer_delivered = [&progress](int32_t delivered, int32_t count) {
      progress.Show("frames delivered", delivered, count);
    };
    opened = OpenWebPFile(host, input, options, &document, &error);
  }
  if (!opened) {
    std::fprintf(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  if (!WriteDocument(folder, document, arguments.png_level)) {
    std::fprintf(stderr, "lumivane: cannot write the document into %s\n", folder.string().c_str());
    return kExitEnvironment;
  }
  host.CheckTeardown();

  int exit_code = kExitOk;
  if (document.result != noErr) {
    std::fprintf(stderr, "lumivane: open failed: result %d (%s)\n", document.result,
                 ResultCodeName(document.result));
    exit_code = kExitFailed;
  } else {
    std::printf("%s: %d x %d, %zu layer%s -> %s\n", input.c_str(), document.width, document.height,
                document.layers.size(), document.layers.size() == 1 ? "" : "s",
                (folder / "document.json").string().c_str());
  }
  return FinishWithViolations(host.violations(), exit_code);
}

}  // namespace

void AddOpenCommand(CLI::App& app, CliContext& context) {
  CLI::App* command =
      app.add_subcommand("open", "open FILE and write its document, layers and metadata");
  auto arguments = std::make_shared<OpenArguments>();
  command->add_option("FILE", arguments->input, "a WebP file")->required();
  command->add_option("OUTDIR", arguments->folder, "where document.json and the pictures go")
      ->required();
  command->add_flag("--read-continue-first", arguments->options.read_continue_first,
                    "take the composite before the layers");
  command
      ->add_option("--png-level", arguments->png_level,
                   "PNG compression, 0 (none, fastest) to 9 (smallest files)")
      ->check(CLI::Range(kFastestPngLevel, kSmallestPngLevel))
      ->capture_default_str();
  command->callback([&context, arguments] { context.exit_code = RunOpen(context, *arguments); });
}
