#include "host/cli/SaveTarget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/FilePath.h"
#include "host/cli/FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

bool CopyToStandardOutput(const std::string& path, std::string* error) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  char block[1 << 16];
  while (in) {
    in.read(block, sizeof block);
    const size_t count = size_t(in.gcount());
    if (count > 0 && std::fwrite(block, 1, count, stdout) != count) break;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || !in.eof()) {
    *error = "cannot write the saved file to standard output";
    return false;
  }
  return true;
}

// Writes the bytes of `staged` over the content of `to`, as cwebp writes its
// output. The staged file goes before the write, so that on a nearly full
// disk the new bytes need no more room than cwebp's write would. False with
// the system's reason in *reason.
bool WriteInPlace(TemporaryFile& staged, const fs::path& to, std::string* reason) {
  std::ifstream in(PathFromUtf8(staged.path()), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that never opened reads as empty: that must not empty the target.
  if (!in.is_open() || in.bad()) {
    *reason = "cannot read the staged file " + Quoted(staged.path());
    return false;
  }
  in.close();
  staged.Remove();
  std::FILE* out = OpenStdioFile(to, "wb");
  if (out == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  bool ok =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  if (!ok) *reason = std::strerror(errno);
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    *reason = std::strerror(errno);
  }
  return ok;
}

}  // namespace

bool SaveTarget::StageInTemporaryFolder(const std::string& stem, std::string* reason) {
  std::error_code no_folder;
  const fs::path folder = fs::temp_directory_path(no_folder);
  if (!staging_.Create(no_folder ? fs::path(".") : folder, stem, reason)) return false;
  write_path_ = staging_.path();
  return true;
}

bool SaveTarget::Prepare(const std::string& output, std::string* error) {
  output_ = output;
  std::string reason;
  if (output == "-") {
    placing_ = Placing::kStandardOutput;
    if (StageInTemporaryFolder("stdout", &reason)) return true;
    *error = "cannot make a temporary file for standard output: " + reason;
    return false;
  }
  replaced_ = FollowLinks(PathFromUtf8(output));
  std::error_code ignored;
  const fs::file_status status = fs::status(replaced_, ignored);
  const bool exists = fs::exists(status);
  if (fs::is_directory(status)) {
    *error = "cannot create " + Quoted(output) + ": Is a directory";
    return false;
  }
  if (exists && !fs::is_regular_file(status)) {
    placing_ = Placing::kDirect;
    write_path_ = output;
    return true;
  }
  if (exists && !MayWrite(Utf8FromPath(replaced_), &reason)) {
    *error = "cannot write " + Quoted(output) + ": " + reason;
    return false;
  }
  const fs::path folder = replaced_.has_parent_path() ? replaced_.parent_path() : fs::path(".");
  const std::string stem = Utf8FromPath(replaced_.filename());
  RemoveStaleTemporaryFiles(folder, stem);
  const bool linked = exists && fs::hard_link_count(replaced_, ignored) > 1 && !ignored;
  if (staging_.Create(folder, stem, &reason)) {
    placing_ = linked ? Placing::kInPlace : Placing::kRename;
    if (!linked) CopyPermissions(exists ? Utf8FromPath(replaced_) : std::string(), staging_.path());
    write_path_ = staging_.path();
    return true;
  }
  // The folder takes no new file, but the file itself may be written.
  std::string staging_reason;
  if (exists && StageInTemporaryFolder(stem, &staging_reason)) {
    placing_ = Placing::kInPlace;
    return true;
  }
  *error = "cannot create " + Quoted(output) + ": " + reason;
  return false;
}

bool SaveTarget::Commit(std::string* error) {
  std::string reason;
  switch (placing_) {
    case Placing::kDirect:
      return true;
    case Placing::kStandardOutput:
      return CopyToStandardOutput(staging_.path(), error);
    case Placing::kRename:
      if (staging_.MoveTo(replaced_, &reason)) return true;
      *error = "cannot replace " + Quoted(output_) + ": " + reason;
      return false;
    case Placing::kInPlace:
      if (WriteInPlace(staging_, replaced_, &reason)) return true;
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
