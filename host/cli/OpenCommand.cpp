// lumivane open [--read-continue-first] [--force] FILE.webp OUTDIR: opens
// FILE through the plug-in and writes OUTDIR/document.json, with the
// document's pixels and each layer as PNG and the metadata the host received
// as raw files beside it. Everything is written into a fresh folder beside
// OUTDIR, which takes OUTDIR's place at the end: nothing of an earlier result
// stays, and an interrupted open leaves OUTDIR as it was.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "host/FilePath.h"
#include "host/OpenSequence.h"
#include "host/ResultCodeName.h"
#include "host/Utf8Text.h"
#include "host/cli/CliCommand.h"
#include "host/cli/FileSystem.h"
#include "host/cli/ImageModes.h"
#include "host/cli/InputFile.h"
#include "host/cli/Interrupt.h"
#include "host/cli/PngWrite.h"
#include "host/cli/Print.h"
#include "host/cli/TemporaryFile.h"
#include "host/cli/TerminalProgress.h"
#include "interface/FormatLimits.h"

namespace {

namespace fs = std::filesystem;

// The first file of the result that could not be written, and why: one
// such file and the result is not written.
class WriteFailures {
 public:
  // Takes the outcome of writing the file `name`.
  void Note(bool written, const std::string& name, const std::string& reason) {
    if (written || !name_.empty()) return;
    name_ = name;
    reason_ = reason;
  }
  bool any() const { return !name_.empty(); }
  // "cannot write 'OUTDIR/NAME': REASON", as the file would be named.
  std::string Message(const std::string& folder) const {
    return "cannot write " + Quoted(Utf8FromPath(PathFromUtf8(folder) / name_)) + ": " + reason_;
  }

 private:
  std::string name_;
  std::string reason_;
};

// Writes a payload the host received; its file name for document.json, or
// null when there was none.
nlohmann::ordered_json WritePayload(const fs::path& folder, const char* name,
                                    const std::optional<std::string>& payload,
                                    WriteFailures* failures) {
  if (!payload) return nullptr;
  std::string reason;
  failures->Note(WriteWholeFile(folder / name, *payload, &reason), name, reason);
  return name;
}

std::string LayerFileName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "layer-%03zu.png", index + 1);
  return name;
}

// A picture as PNG at a compression level, without a copy when its samples
// are RGBA already (as the plug-in delivers every picture).
void WritePicture(const fs::path& folder, const std::string& name, const ImageView& image,
                  int transparency_channel, int png_level, WriteFailures* failures) {
  std::string reason;
  if (image.channels == 4 && transparency_channel == 3) {
    failures->Note(WritePng(folder / name, image, png_level, &reason), name, reason);
    return;
  }
  const std::vector<uint8_t> rgba = ToRgba(image, transparency_channel);
  failures->Note(
      WritePng(folder / name,
               ImageView{image.width, image.height, 4, rgba.data(), size_t(image.width) * 4},
               png_level, &reason),
      name, reason);
}

constexpr char kDocumentFileName[] = "document.json";
constexpr char kCompositeFileName[] = "composite.png";
constexpr char kExifFileName[] = "exif.bin";
constexpr char kXmpFileName[] = "xmp.xml";
constexpr char kIccFileName[] = "profile.icc";

// The payloads of an open that succeeded, the composite unless it was
// written as it arrived, and document.json with its keys in the documented
// order. The layers' pictures are written as they arrive.
void WriteDocument(const fs::path& folder, const OpenDocument& document, int png_level,
                   WriteFailures* failures) {
  const bool opened = document.result == noErr;
  nlohmann::ordered_json json;
  json["result"] = document.result;
  json["result_name"] = ResultCodeName(document.result);
  json["width"] = document.width;
  json["height"] = document.height;
  json["mode"] = document.mode;
  json["mode_name"] = ImageModeName(document.mode);
  json["depth"] = document.depth;
  json["planes"] = document.planes;

  json["composite"] = nullptr;
  if (opened && document.composite.delivered) {
    if (!document.composite.samples.empty()) {
      WritePicture(folder, kCompositeFileName, document.composite.View(),
                   document.transparency_plane, png_level, failures);
    }
    json["composite"] = kCompositeFileName;
  }

  json["layers"] = nlohmann::ordered_json::array();
  for (size_t i = 0; opened && i < document.layers.size(); ++i) {
    const std::string png = LayerFileName(i);
    const std::optional<std::u16string>& name = document.layers[i].name;
    nlohmann::ordered_json layer;
    layer["name"] = name ? nlohmann::ordered_json(Utf8FromUtf16(*name)) : nullptr;
    layer["png"] = png;
    json["layers"].push_back(std::move(layer));
  }

  const std::optional<std::string> none;
  json["exif"] = WritePayload(folder, kExifFileName, opened ? document.exif : none, failures);
  json["xmp"] = WritePayload(folder, kXmpFileName, opened ? document.xmp : none, failures);
  json["icc"] = WritePayload(folder, kIccFileName, opened ? document.icc : none, failures);
  json["history"] = document.history ? nlohmann::ordered_json(*document.history) : nullptr;
  // The history note is the plug-in's bytes: what is not UTF-8 in it becomes
  // U+FFFD rather than costing the whole document.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::string reason;
  failures->Note(WriteWholeFile(folder / kDocumentFileName, text, &reason), kDocumentFileName,
                 reason);
}

struct OpenArguments {
  std::string input;
  std::string folder;
  bool force = false;
  OpenOptions options;
  int png_level = kDefaultPngLevel;
};

// OUTDIR as a folder's own name, links followed: "out/" is "out", so that the
// fresh folder goes beside it rather than into it, and a link to a folder
// stays a link, the result going into its target.
fs::path FolderPath(const std::string& folder) {
  const fs::path path = PathFromUtf8(folder);
  return FollowLinks(path.has_filename() || !path.has_parent_path() ? path : path.parent_path());
}

// The files an earlier open wrote into `folder`: its document.json (an
// object with the result and the layers that every open writes) and each file
// that it lists under the name open gives that file. Empty when there is no
// document.json of ours.
std::set<std::string> EarlierResult(const fs::path& folder) {
  std::ifstream in(folder / kDocumentFileName);
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object() || !json.contains("result_name") || !json.contains("layers") ||
      !json.at("layers").is_array()) {
    return {};
  }
  std::set<std::string> files = {kDocumentFileName};
  // A hand-edited list cannot make a user's file ours: only the name that
  // open writes for the entry counts, whatever else the entry names.
  const auto add = [&files](const nlohmann::json& listed, const std::string& name) {
    if (listed == name) files.insert(name);
  };
  static constexpr std::pair<const char*, const char*> kFiles[] = {
      {"composite", kCompositeFileName},
      {"exif", kExifFileName},
      {"xmp", kXmpFileName},
      {"icc", kIccFileName}};
  for (const auto& [key, name] : kFiles) {
    if (json.contains(key)) add(json.at(key), name);
  }
  const nlohmann::json& layers = json.at("layers");
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].is_object() && layers[i].contains("png")) {
      add(layers[i].at("png"), LayerFileName(i));
    }
  }
  return files;
}

// The first entry of `folder`, by name, that is no part of an earlier
// result; empty when there is none, or when the folder cannot be listed
// (the system's reason in *unreadable).
std::string FirstForeignEntry(const fs::path& folder, std::error_code* unreadable) {
  const std::set<std::string> ours = EarlierResult(folder);
  std::set<std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, *unreadable)) {
    entries.insert(Utf8FromPath(entry.path().filename()));
  }
  std::error_code ignored;
  for (const std::string& name : entries) {
    if (ours.count(name) == 0 ||
        !fs::is_regular_file(fs::symlink_status(folder / PathFromUtf8(name), ignored))) {
      return name;
    }
  }
  return {};
}

// "." or "..", or a path ending in one: OUTDIR is then the current folder or
// one that holds it.
bool NamesAFolderFromInside(const std::string& folder) {
  fs::path normal = PathFromUtf8(folder).lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();
  return normal.filename() == "." || normal.filename() == "..";
}

// A name such as "out.png" is taken for a picture's, not a folder's.
bool HasPictureExtension(const fs::path& folder) {
  std::string extension = Utf8FromPath(folder.extension());
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  static const std::set<std::string> kPictures = {".png", ".webp", ".jpg", ".jpeg", ".bmp",
                                                  ".tga", ".gif",  ".tif", ".tiff"};
  return kPictures.count(extension) != 0;
}

// kExitOk when `folder` holds nothing but an earlier open's result; else the
// exit code, with the message in *error. A folder that cannot be listed may
// hold anything, so it is refused too.
int CheckOnlyEarlierResult(const fs::path& folder, const std::string& quoted, std::string* error) {
  std::error_code unreadable;
  const std::string foreign = FirstForeignEntry(folder, &unreadable);
  if (unreadable) {
    *error = "cannot read " + quoted + ": " + unreadable.message();
    return kExitEnvironment;
  }
  if (foreign.empty()) return kExitOk;
  *error = quoted + " holds " + Quoted(foreign) +
           ", which lumivane did not write: choose an empty or new folder";
  return kExitUsage;
}

// OUTDIR may be missing, empty, or with --force an earlier open's result;
// the fresh folder is made beside it. The exit code, with the message in
// *error.
int PrepareFolder(const OpenArguments& arguments, TemporaryFolder* fresh, FileIdentity* seen,
                  std::string* error) {
  const std::string quoted = Quoted(arguments.folder);
  if (arguments.folder == "-") {
    *error =
        "OUTDIR '-' would be a folder named '-': the result is a folder, never standard "
        "output; name a folder";
    return kExitUsage;
  }
  if (NamesAFolderFromInside(arguments.folder)) {
    *error = quoted +
             " is the current folder or holds it, which an open cannot replace: name "
             "OUTDIR from outside it";
    return kExitUsage;
  }
  const fs::path folder = FolderPath(arguments.folder);
  std::error_code code;
  const fs::file_status status = fs::status(folder, code);
  // A link loop or a folder that may not be searched is no new folder.
  if (code && status.type() != fs::file_type::not_found) {
    *error = "cannot write into " + quoted + ": " + code.message();
    return kExitEnvironment;
  }
  *seen = IdentifyFile(folder);
  if (!fs::exists(status) && HasPictureExtension(folder)) {
    *error = quoted + " is named as a picture, but OUTDIR is the folder that document.json and " +
             "the pictures go into: name a folder";
    return kExitUsage;
  }
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) {
      *error = "cannot write into " + quoted + ": Not a directory";
      return kExitEnvironment;
    }
    const int checked = CheckOnlyEarlierResult(folder, quoted, error);
    if (checked != kExitOk) return checked;
    if (!arguments.force && !fs::is_empty(folder, code)) {
      *error = quoted + " is not empty: --force replaces it";
      return kExitUsage;
    }
  }
  const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
  fs::create_directories(parent, code);
  std::string reason = code.message();
  if (!code) RemoveStaleStages(parent, Utf8FromPath(folder.filename()), StageKind::kFolder);
  if (code || !fresh->Create(parent, Utf8FromPath(folder.filename()), &reason)) {
    *error = "cannot make a folder beside " + quoted + ": " + reason;
    return kExitEnvironment;
  }
  return kExitOk;
}

int OpenInto(const CliContext& context, const OpenArguments& arguments, OpenDocument& document) {
  const std::string& name = arguments.input;
  std::string error;
  InputFile input;
  TemporaryFolder fresh;
  FileIdentity seen;
  const int prepared = input.Prepare(name, &error) ? PrepareFolder(arguments, &fresh, &seen, &error)
                                                   : kExitEnvironment;
  if (prepared != kExitOk) {
    Print(stderr, "lumivane: %s\n", error.c_str());
    return prepared;
  }

  std::unique_ptr<PluginModule> module = context.LoadModule();
  if (!module) return kExitEnvironment;
  SimulatedHost host(*module);
  bool opened;
  WriteFailures failures;
  {
    TerminalProgress progress;
    OpenOptions options = arguments.options;
    options.largest_side = kMaxWebPDimension;
    options.memory_limit = PhysicalMemoryBytes();
    options.cancelled = InterruptRequested;
    options.take_layer = [&](const OpenLayer& layer, int32_t index, int32_t count) {
      WritePicture(fresh.path(), LayerFileName(size_t(index)), layer.image.View(),
                   document.transparency_plane, arguments.png_level, &failures);
      progress.Show("frames delivered", index + 1, count);
    };
    // The composite goes from the plug-in's pixels into its file, so that the
    // host holds no copy beside the plug-in's canvases.
    options.take_composite = [&](const ImageView& composite) {
      WritePicture(fresh.path(), kCompositeFileName, composite, document.transparency_plane,
                   arguments.png_level, &failures);
    };
    opened = OpenWebPFile(host, input.path(), options, &document, &error);
  }
  if (!opened) {
    Print(stderr, "lumivane: %s\n", error.c_str());
    return kExitEnvironment;
  }
  host.CheckTeardown();
  if (InterruptRequested()) {
    Print(stderr, "lumivane: open interrupted: '%s' left as it was\n", arguments.folder.c_str());
    return FinishWithViolations(host.violations(), kExitFailed);
  }
  if (document.result != noErr) {
    // The pictures that arrived before the failure are no part of the result.
    std::error_code ignored;
    for (size_t i = 0; i < document.layers.size(); ++i) {
      fs::remove(fresh.path() / LayerFileName(i), ignored);
    }
    fs::remove(fresh.path() / kCompositeFileName, ignored);
  }
  if (!failures.any()) WriteDocument(fresh.path(), document, arguments.png_level, &failures);
  if (failures.any()) {
    Print(stderr, "lumivane: %s\n", failures.Message(arguments.folder).c_str());
    return FinishWithViolations(host.violations(), kExitEnvironment);
  }
  // A file that came into OUTDIR while the plug-in worked is no earlier
  // result either, nor is anything put at OUTDIR's name: OUTDIR is looked at
  // again just before it goes.
  const fs::path folder = FolderPath(arguments.folder);
  const FileIdentity now = IdentifyFile(folder);
  if (now.kind != FileIdentity::Kind::kNone && now != seen) {
    Print(stderr, "lumivane: '%s' is not the folder it was when the open started: left as it is\n",
          arguments.folder.c_str());
    return FinishWithViolations(host.violations(), kExitUsage);
  }
  if (now.kind == FileIdentity::Kind::kFolder) {
    const int checked = CheckOnlyEarlierResult(folder, Quoted(arguments.folder), &error);
    if (checked != kExitOk) {
      Print(stderr, "lumivane: %s\n", error.c_str());
      return checked;
    }
  }
  // A replaced OUTDIR's mode, ACL and owner stay, where they can be given.
  if (now.kind == FileIdentity::Kind::kFolder)
    CopyPermissions(Utf8FromPath(folder), Utf8FromPath(fresh.path()));
  if (!fresh.MoveTo(folder, &error)) {
    Print(stderr, "lumivane: cannot write the document into '%s'%s%s\n", arguments.folder.c_str(),
          error.empty() ? "" : ": ", error.c_str());
    return kExitEnvironment;
  }

  int exit_code = kExitOk;
  if (document.result != noErr) {
    ReportFailedOpen(name, input.path(), document);
    exit_code = kExitFailed;
  } else {
    Print(stdout, "%s: %d x %d, %zu layer%s -> %s\n", name.c_str(), document.width, document.height,
          document.layers.size(), document.layers.size() == 1 ? "" : "s",
          Utf8FromPath(PathFromUtf8(arguments.folder) / kDocumentFileName).c_str());
  }
  return FinishWithViolations(host.violations(), exit_code);
}

}  // namespace

void AddOpenCommand(CLI::App& app, CliContext& context) {
  CLI::App* command =
      app.add_subcommand("open", "open FILE and write its document, layers and metadata");
  auto arguments = std::make_shared<OpenArguments>();
  command->add_option("FILE", arguments->input, "a WebP file; - for standard input")->required();
  command
      ->add_option("OUTDIR", arguments->folder,
                   "the folder that document.json and the pictures go into: new, empty, or "
                   "with --force an earlier open's")
      ->required();
  command->add_flag("--read-continue-first", arguments->options.read_continue_first,
                    "take the composite before the layers");
  command->add_flag("--force", arguments->force,
                    "replace the result of an earlier open in OUTDIR (nothing else is replaced)");
  command
      ->add_option("--png-level", arguments->png_level,
                   "PNG compression, 0 (none, fastest) to 9 (smallest files)")
      ->check(CLI::Range(kFastestPngLevel, kSmallestPngLevel))
      ->capture_default_str();
  command->callback([&context, arguments] {
    // The document's size, once read start told it, is what the message of
    // memory that runs out counts.
    OpenDocument document;
    context.exit_code = RunWithinMemory(
        "open", arguments->input, [&] { return OpenInto(context, *arguments, document); },
        [&] { return OpenBytes(arguments->input, document); });
  });
}
