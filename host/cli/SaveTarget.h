// Where a save's bytes go, so that replacing a file keeps what the user had.
// The plug-in writes a fresh temporary file beside the output, which takes
// the output's place only after a successful save: a failed or interrupted
// save leaves the old file and nothing else. A symbolic link is written
// through (its target is replaced, the link stays), a replaced file keeps its
// permissions (and, where the user may, its owner), and a file the user may
// not write is refused. Two files are written in place instead, as cwebp
// writes every file, once the save has made the whole file: one with other
// hard links (a new file would part it from them), and one in a folder that
// takes no new file (staged in the temporary folder). "-" (standard output)
// and a device or a FIFO (told by its type, not its path) get the whole
// file in one write once the save is done, staged in the temporary folder
// (the plug-in positions its file at the start, which a FIFO refuses); they
// are never read back or replaced. An existing file that
// is no WebP file is replaced only when forced, so that a picture named
// where the output belongs stays. Temporary files that a killed save left
// beside the output are removed.
#pragma once

#include <filesystem>
#include <string>

#include "host/cli/TemporaryFile.h"

class SaveTarget {
 public:
  // The exit code, with the message in *error naming the output and the
  // reason when it is not kExitOk. `replace_any` replaces a file that is no
  // WebP file.
  int Prepare(const std::string& output, bool replace_any, std::string* error);
  // The file the host opens for the plug-in.
  const std::string& write_path() const { return write_path_; }
  bool to_standard_output() const { return output_ == "-"; }
  // After a successful save: puts the written file in place. False with the
  // message in *error.
  bool Commit(std::string* error);
  // After the plug-in failed to write: "cannot write 'OUTPUT': REASON", the
  // system's reason for a write into write_path().
  std::string WriteFailure(bool cut_short) const;

 private:
  enum class Placing {
    kPassOn,   // the staging file's bytes go to standard output or the device
    kRename,   // the staging file replaces the output
    kInPlace,  // the staging file's bytes are written into the output
  };
  bool StageInTemporaryFolder(const std::string& stem, std::string* reason);

  std::string output_;
  std::filesystem::path replaced_;  // the file the output names, links followed
  std::string write_path_;
  Placing placing_ = Placing::kRename;
  TemporaryFile staging_;
};
