// Where a save's bytes go, so that replacing a file keeps what the user had.
// The plug-in writes a fresh temporary file beside the output, which takes
// the output's place only after a successful save: a failed or interrupted
// save leaves the old file and nothing else. A symbolic link is written
// through (its target is replaced, the link stays), a replaced file keeps its
// permissions (and, where the user may, its owner), and a file the user may
// not write is refused. "-" is standard output, written once the save is
// done; a device (a path that is neither a file nor a folder) is written
// directly.
#pragma once

#include <filesystem>
#include <string>

#include "host/cli/TemporaryFile.h"

class SaveTarget {
 public:
  // False with the message in *error, naming the output and the reason.
  bool Prepare(const std::string& output, std::string* error);
  // The file the host opens for the plug-in.
  const std::string& write_path() const { return write_path_; }
  bool to_standard_output() const { return to_standard_output_; }
  // After a successful save: puts the written file in place. False with the
  // message in *error.
  bool Commit(std::string* error);

 private:
  std::string output_;
  std::filesystem::path replaced_;  // the file the output names, links followed
  std::string write_path_;
  bool to_standard_output_ = false;
  TemporaryFile staging_;
};
