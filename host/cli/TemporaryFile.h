// Files and folders that a command makes for itself beside where its result
// goes (stages): a fresh random name, created exclusively (never an existing
// file or a link someone put there), locked for as long as the process lives
// (StageLock) and removed again unless moved into place. A stage that a
// killed process left is removed by the next command that stages for the
// same name.
#pragma once

#include <filesystem>
#include <string>

#include "host/cli/FileSystem.h"

enum class StageKind { kFile, kFolder };

// Removes the stages of `stem` in `folder` that a killed process left: only
// those whose name is exactly one that a stage of `stem` gets, that are the
// user's own file (or folder) of that kind, and whose lock can be taken.
void RemoveStaleStages(const std::filesystem::path& folder, const std::string& stem,
                       StageKind kind);

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Remove(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file in `folder` with the permission bits `mode` (which the
  // umask and the folder's default ACL narrow); a second interrupt removes
  // it too. False with the system's reason in *reason.
  bool Create(const std::filesystem::path& folder, const std::string& stem, unsigned mode,
              std::string* reason);
  const std::string& path() const { return path_; }
  // Renames it to `target`, replacing the file there; afterwards it is no
  // longer this object's.
  bool MoveTo(const std::filesystem::path& target, std::string* reason);
  void Remove();

 private:
  // Follows the file to where it is now, should its folder have been renamed
  // since it was made.
  void Relocate();

  std::string path_;
  StageLock lock_;
};

class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  ~TemporaryFolder() { Remove(); }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  bool Create(const std::filesystem::path& folder, const std::string& stem, std::string* reason);
  const std::filesystem::path& path() const { return path_; }
  // Puts the folder at `target`; a folder there is moved aside first and
  // removed once the new one is in place.
  bool MoveTo(const std::filesystem::path& target, std::string* reason);
  void Remove();

 private:
  std::filesystem::path path_;
  StageLock lock_;  // on the lock file inside the folder
};
