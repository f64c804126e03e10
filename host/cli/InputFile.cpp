#include "host/cli/InputFile.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "host/FilePath.h"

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
  std::ofstream out(PathFromUtf8(copy_.path()), std::ios::binary);
  char block[1 << 16];
  size_t count;
  while ((count = std::fread(block, 1, sizeof block, stdin)) > 0) {
    out.write(block, std::streamsize(count));
  }
  out.close();
  if (std::ferror(stdin) || !out) {
    *error = "cannot copy standard input into " + copy_.path();
    return false;
  }
  path_ = copy_.path();
  return true;
}
