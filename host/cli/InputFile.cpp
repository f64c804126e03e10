/*
 * Settles which path the host opens. A name is passed on without checking that it exists, while
 * "-" is read to its end into a temporary file that the object owns. The path is set only on
 * success, so callers use it only after Prepare returns true.
 */
#include "host/cli/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "host/FilePath.h"
#include "host/cli/CliCommand.h"
#include "host/cli/FileSystem.h"

bool InputFile::Prepare(const std::string& input, std::string* error) {
  if (input != "-") {
    path_ = input;
    return true;
  }
  std::error_code no_folder;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(no_folder);
  std::string reason;
  const std::filesystem::path in = no_folder ? std::filesystem::path(".") : folder;
  RemoveStaleStages(in, "stdin", StageKind::kFile);
  if (!copy_.Create(in, "stdin", 0600, &reason)) {
    *error = "cannot make a temporary file for standard input: " + reason;
    return false;
  }
  std::FILE* out = OpenStdioFile(PathFromUtf8(copy_.path()), "wb");
  if (out == nullptr) {
    *error = "cannot write " + Quoted(copy_.path()) + ": " + std::strerror(errno);
    return false;
  }
  char block[1 << 16];
  size_t count;
  int written = 0;  // the errno of a failed write
  while ((count = std::fread(block, 1, sizeof block, stdin)) > 0) {
    if (std::fwrite(block, 1, count, out) != count) {
      written = errno;
      break;
    }
  }
  // Taken before the close, whose own calls may change errno.
  const int read = std::ferror(stdin) ? errno : 0;
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
  const bool closed = CloseWrittenFile(out, &reason);
  if (read != 0) {
    *error = std::string("cannot read standard input: ") + std::strerror(read);
    return false;
  }
  if (written != 0 || !closed) {
    *error = "cannot write " + Quoted(copy_.path()) + ": " +
             (written != 0 ? std::string(std::strerror(written)) : reason);
    return false;
  }
  path_ = copy_.path();
  return true;
}
