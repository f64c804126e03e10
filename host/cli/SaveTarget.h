// Where a save's bytes go, so that replacing a file keeps what the user had.
// The plug-in writes a fresh temporary file beside the output, which takes
// the output's place only after a successful save: a failed or interrupted
// save leaves the old file and nothing else. A symbolic link is written
// through (its target is replaced, the link stays), a replaced file keeps its
// permissions (and, where the user may, its owner), and a file the user may
// not write is refused. Two files are written in place instead, as cwebp
// writes every file, once the save has made the whole file: one with other
// hard links (a new file would part it from them), and one in a folder that
// takes no new file (staged in the temporary folder). "-" is standard output,
// written once the save is done; a device (a path that is neither a file nor
// a folder) is written directly. Temporary files that a killed save left
// beside the output are removed.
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
  bool to_standard_output() const { return placing_ == Placing::kStandardOutput; }
  // After a successful save: puts the written file in place. False with the
  // message in *error.
  bool Commit(std::string* error);
  // After the plug-in failed to write: "cannot write 'OUTPUT': REASON", the
  // system's reason for a write into write_path().
  std::string WriteFailure(bool cut_short) const;

 private:
  enum class Placing {
    kDirect,          // the plug-in writes the output itself
    kStandardOutput,  // copied to standard output
    kRename,          // the staging file replaces the output
    kInPlace,         // the staging file's bytes are written into the output
  };
  bool StageInTemporaryFolder(const std::string& stem, std::string* reason);

  std::string output_;
  std::filesystem::path replaced_;  // the file the output names, links followed
  std::string write_path_;
  Placing placing_ = Placing::kDirect;
  TemporaryFile staging_;
};
