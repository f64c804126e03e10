/*
 * Follows links one step at a time and writes files through stdio so that a failure at any stage
 * reaches the caller. WriteWholeFile opens the stream and hands it to CloseWrittenFile, which
 * closes it whatever went wrong before.
 */
#include "host/cli/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/FilePath.h"

namespace fs = std::filesystem;

fs::path FollowLinks(fs::path path) {
  std::error_code error;
  for (int i = 0; i < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++i) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    // A relative target is read from the link's own folder: /a/link naming b.webp gives /a/b.webp.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

bool CloseWrittenFile(std::FILE* file, std::string* reason) {
  // The first failure's errno is the reason: a later call may set another.
  int failure = std::ferror(file) ? errno : 0;
  if (std::fflush(file) != 0 && failure == 0) failure = errno;
  if (std::fclose(file) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  *reason = std::strerror(failure);
  return false;
}

bool WriteWholeFile(const fs::path& path, const std::string& bytes, std::string* reason) {
  std::FILE* file = OpenStdioFile(path, "wb");
  if (file == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  int failure = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) failure = errno;
  const bool closed = CloseWrittenFile(file, reason);
  // The failed write came first, so its reason replaces the one the close may have left.
  if (failure != 0) *reason = std::strerror(failure);
  return closed && failure == 0;
}
