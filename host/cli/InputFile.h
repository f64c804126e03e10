// The file the host opens for an input: the named file, or for "-" a copy of
// standard input in a temporary file (the plug-in is handed a file it can
// read at any offset), removed again afterwards.
#pragma once

#include <string>

#include "host/cli/TemporaryFile.h"

class InputFile {
 public:
  // False with the message in *error.
  bool Prepare(const std::string& input, std::string* error);
  const std::string& path() const { return path_; }

 private:
  TemporaryFile copy_;
  std::string path_;
};
