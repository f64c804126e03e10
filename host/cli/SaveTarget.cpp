#include "host/cli/SaveTarget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/FilePath.h"
#include "host/cli/CliCommand.h"
#include "host/cli/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// The bytes the plug-in wrote into the staged file. False when they cannot
// be read: a stream that never opened reads as empty, which must not empty
// the target.
bool ReadStaged(const std::string& path, std::string* bytes, std::string* reason) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.is_open() && !in.bad()) return true;
  *reason = "cannot read the staged file " + Quoted(path);
  return false;
}

bool WriteToStandardOutput(const std::string& bytes, std::string* reason) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0) {
    return true;
  }
  *reason = std::strerror(errno);
  return false;
}

// Whether the file starts as every WebP file does; false too when it cannot
// be read.
bool StartsAsWebP(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char header[12] = {};
  in.read(header, sizeof header);
  return in.gcount() == sizeof header && std::memcmp(header, "RIFF", 4) == 0 &&
         std::memcmp(header + 8, "WEBP", 4) == 0;
}

}  // namespace

bool SaveTarget::StageInTemporaryFolder(const std::string& stem, std::string* reason) {
  std::error_code no_folder;
  const fs::path folder = fs::temp_directory_path(no_folder);
  const fs::path in = no_folder ? fs::path(".") : folder;
  RemoveStaleStages(in, stem, StageKind::kFile);
  if (!staging_.Create(in, stem, 0600, reason)) return false;
  write_path_ = staging_.path();
  return true;
}

int SaveTarget::Prepare(const std::string& output, bool replace_any, std::string* error) {
  output_ = output;
  std::string reason;
  if (output == "-") {
    placing_ = Placing::kPassOn;
    if (StageInTemporaryFolder("stdout", &reason)) return kExitOk;
    *error = "cannot make a temporary file for standard output: " + reason;
    return kExitEnvironment;
  }
  if (IsDeviceOrPipe(PathFromUtf8(output))) {
    placing_ = Placing::kPassOn;
    // Not named after the device: on Windows "nul.<anything>" is the device.
    if (StageInTemporaryFolder("device", &reason)) return kExitOk;
    *error = "cannot make a temporary file for " + Quoted(output) + ": " + reason;
    return kExitEnvironment;
  }
  // What the output is, links followed; a link loop, a folder that may not
  // be searched, is no new file either.
  std::error_code unreachable;
  const fs::file_status status = fs::status(PathFromUtf8(output), unreachable);
  if (unreachable && status.type() != fs::file_type::not_found) {
    *error = "cannot write " + Quoted(output) + ": " + unreachable.message();
    return kExitEnvironment;
  }
  replaced_ = FollowLinks(PathFromUtf8(output));
  const bool exists = fs::exists(status);
  if (fs::is_directory(status)) {
    *error = "cannot create " + Quoted(output) + ": Is a directory";
    return kExitEnvironment;
  }
  if (exists && !MayWrite(Utf8FromPath(replaced_), &reason)) {
    *error = "cannot write " + Quoted(output) + ": " + reason;
    return kExitEnvironment;
  }
  if (exists && !replace_any && !StartsAsWebP(replaced_)) {
    *error = Quoted(output) + " exists and is not a WebP file: --force replaces it";
    return kExitUsage;
  }
  const fs::path folder = replaced_.has_parent_path() ? replaced_.parent_path() : fs::path(".");
  const std::string stem = Utf8FromPath(replaced_.filename());
  RemoveStaleStages(folder, stem, StageKind::kFile);
  std::error_code ignored;
  const bool linked = exists && fs::hard_link_count(replaced_, ignored) > 1 && !ignored;
  // A new file gets what any new file there gets (the umask, the folder's
  // default ACL); a replaced one its own, or else it is written in place.
  if (staging_.Create(folder, stem, exists ? 0600 : 0666, &reason)) {
    placing_ = !exists || (!linked && CopyPermissions(Utf8FromPath(replaced_), staging_.path()))
                   ? Placing::kRename
                   : Placing::kInPlace;
    write_path_ = staging_.path();
    return kExitOk;
  }
  // The folder takes no new file, but the file itself may be written.
  std::string staging_reason;
  if (exists && StageInTemporaryFolder(stem, &staging_reason)) {
    placing_ = Placing::kInPlace;
    return kExitOk;
  }
  *error = "cannot create " + Quoted(output) + ": " + reason;
  return kExitEnvironment;
}

bool SaveTarget::Commit(std::string* error) {
  std::string reason;
  std::string bytes;
  switch (placing_) {
    case Placing::kPassOn:
      if (ReadStaged(staging_.path(), &bytes, &reason) &&
          (to_standard_output() ? WriteToStandardOutput(bytes, &reason)
                                : WriteWholeFile(PathFromUtf8(output_), bytes, &reason))) {
        return true;
      }
      *error = (to_standard_output() ? std::string("cannot write the saved file to standard output")
                                     : "cannot write " + Quoted(output_)) +
               ": " + reason;
      return false;
    case Placing::kRename:
      if (staging_.MoveTo(replaced_, &reason)) return true;
      *error = "cannot replace " + Quoted(output_) + ": " + reason;
      return false;
    case Placing::kInPlace:
      // The staged file goes before the write, so that on a nearly full disk
      // the new bytes need no more room than cwebp's write would.
      if (!ReadStaged(staging_.path(), &bytes, &reason)) {
        *error = "cannot write " + Quoted(output_) + ": " + reason;
        return false;
      }
      staging_.Remove();
      if (WriteWholeFile(replaced_, bytes, &reason)) return true;
      *error = "cannot write " + Quoted(output_) + ": " + reason + "; its old content is lost";
      return false;
  }
  return false;
}

std::string SaveTarget::WriteFailure(bool cut_short) const {
  std::string reason = WriteFailureReason(write_path_);
  if (reason.empty()) {
    reason = cut_short ? "the file system took only part of the file" : "the write was refused";
  }
  return "cannot write " + Quoted(output_) + ": " + reason;
}
