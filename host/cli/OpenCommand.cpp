// lumivane open [--read-continue-first] FILE.webp OUTDIR: opens FILE through
// the plug-in and writes OUTDIR/document.json, with the document's pixels and
// each layer as PNG and the metadata the host received as raw files beside it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliCommand.h"
#include "JsonText.h"
#include "PngWrite.h"
#include "host/OpenSequence.h"
#include "host/ResultCodeName.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kUsage[] = "usage: lumivane open [--read-continue-first] FILE.webp OUTDIR\n";

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// Writes a payload the host received; its file name for document.json, or
// "null" when there was none.
std::string WritePayload(const fs::path& folder, const char* name,
                         const std::optional<std::string>& payload, bool* ok) {
  if (!payload) return "null";
  *ok = WriteFile(folder / name, *payload) && *ok;
  return JsonString(name);
}

std::string LayerFileName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "layer-%03zu.png", index + 1);
  return name;
}

// The pictures and payloads of an open that succeeded, and document.json.
bool WriteDocument(const fs::path& folder, const OpenDocument& document) {
  const bool opened = document.result == noErr;
  bool ok = true;
  std::ostringstream json;
  json << "{\n  \"result\": " << document.result
       << ",\n  \"result_name\": " << JsonString(ResultCodeName(document.result))
       << ",\n  \"width\": " << document.width << ",\n  \"height\": " << document.height
       << ",\n  \"mode\": " << document.mode << ",\n  \"depth\": " << document.depth
       << ",\n  \"planes\": " << document.planes;

  json << ",\n  \"composite\": ";
  if (opened && document.composite.delivered) {
    ok = WriteRgbaPng((folder / "composite.png").string(), document.width, document.height,
                      document.CompositeRgba()) &&
         ok;
    json << JsonString("composite.png");
  } else {
    json << "null";
  }

  json << ",\n  \"layers\": [";
  for (size_t i = 0; opened && i < document.layers.size(); ++i) {
    const std::string png = LayerFileName(i);
    ok = WriteRgbaPng((folder / png).string(), document.width, document.height,
                      document.LayerRgba(i)) &&
         ok;
    const std::optional<std::u16string>& name = document.layers[i].name;
    json << (i == 0 ? "\n" : ",\n")
         << "    {\"name\": " << (name ? JsonString(Utf8FromUtf16(*name)) : "null")
         << ", \"png\": " << JsonString(png) << "}";
  }
  json << (opened && !document.layers.empty() ? "\n  ]" : "]");

  const std::optional<std::string> none;
  json << ",\n  \"exif\": " << WritePayload(folder, "exif.bin", opened ? document.exif : none, &ok)
       << ",\n  \"xmp\": " << WritePayload(folder, "xmp.xml", opened ? document.xmp : none, &ok)
       << ",\n  \"icc\": " << WritePayload(folder, "profile.icc", opened ? document.icc : none, &ok)
       << ",\n  \"history\": " << (document.history ? JsonString(*document.history) : "null")
       << "\n}\n";
  return WriteFile(folder / "document.json", json.str()) && ok;
}

}  // namespace

int RunOpenCommand(const CliContext& context, const std::vector<std::string>& args) {
  OpenOptions options;
  std::vector<std::string> operands;
  for (const std::string& arg : args) {
    if (arg == "--read-continue-first") {
      options.read_continue_first = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "lumivane: unknown option %s\n%s", arg.c_str(), kUsage);
      return kExitUsage;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 2) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::string& input = operands[0];
  const fs::path folder = operands[1];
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
  if (!OpenWebPFile(host, input, options, &document, &error)) {
    std::fprintf(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  if (!WriteDocument(folder, document)) {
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
