// Files and folders that a command makes for itself beside where its result
// goes: a fresh random name, created exclusively (never an existing file or a
// link someone put there), removed again unless moved into place.
#pragma once

#include <filesystem>
#include <string>

// "<stem>.lumivane-<process id>-XXXXXX.tmp" in `folder`, X a random letter
// or digit.
std::filesystem::path TemporaryName(const std::filesystem::path& folder, const std::string& stem);

// Removes the temporary files of `stem` in `folder` whose process has ended
// without removing them (it was killed).
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, const std::string& stem);

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Remove(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file in `folder`; a second interrupt removes it too. False
  // with the system's reason in *reason.
  bool Create(const std::filesystem::path& folder, const std::string& stem, std::string* reason);
  const std::string& path() const { return path_; }
  // Renames it to `target`, replacing the file there; afterwards it is no
  // longer this object's.
  bool MoveTo(const std::filesystem::path& target, std::string* reason);
  void Remove();

 private:
  std::string path_;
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
};
