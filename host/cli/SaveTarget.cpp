#include "host/cli/SaveTarget.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "host/cli/FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

bool CopyToStandardOutput(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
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

}  // namespace

bool SaveTarget::Prepare(const std::string& output, std::string* error) {
  output_ = output;
  std::string reason;
  if (output == "-") {
    to_standard_output_ = true;
    std::error_code no_folder;
    const fs::path folder = fs::temp_directory_path(no_folder);
    if (!staging_.Create(no_folder ? fs::path(".") : folder, "stdout", &reason)) {
      *error = "cannot make a temporary file for standard output: " + reason;
      return false;
    }
    write_path_ = staging_.path();
    return true;
  }
  replaced_ = FollowLinks(output);
  std::error_code ignored;
  const fs::file_status status = fs::status(replaced_, ignored);
  const bool exists = fs::exists(status);
  if (fs::is_directory(status)) {
    *error = "cannot create " + Quoted(output) + ": Is a directory";
    return false;
  }
  if (exists && !fs::is_regular_file(status)) {
    write_path_ = output;
    return true;
  }
  if (exists && !MayWrite(replaced_.string(), &reason)) {
    *error = "cannot write " + Quoted(output) + ": " + reason;
    return false;
  }
  const fs::path folder = replaced_.has_parent_path() ? replaced_.parent_path() : fs::path(".");
  if (!staging_.Create(folder, replaced_.filename().string(), &reason)) {
    *error = "cannot create " + Quoted(output) + ": " + reason;
    return false;
  }
  CopyPermissions(exists ? replaced_.string() : std::string(), staging_.path());
  write_path_ = staging_.path();
  return true;
}

bool SaveTarget::Commit(std::string* error) {
  if (to_standard_output_) return CopyToStandardOutput(staging_.path(), error);
  if (staging_.path().empty()) return true;
  std::string reason;
  if (!staging_.MoveTo(replaced_, &reason)) {
    *error = "cannot replace " + Quoted(output_) + ": " + reason;
    return false;
  }
  return true;
}
