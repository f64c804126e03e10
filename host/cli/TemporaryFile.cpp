/*
 * Makes uniquely named temporary files and folders and either moves them into place or removes
 * them. A non-empty path_ means that the object owns something on disk: Create sets it, while a
 * successful MoveTo and Remove clear it, so the destructor then does nothing. Files are also
 * registered for removal on an interrupt for as long as they are owned; folders are not.
 */
#include "host/cli/TemporaryFile.h"

#include <random>
#include <system_error>

#include "host/cli/FileSystem.h"
#include "host/cli/Interrupt.h"

namespace fs = std::filesystem;

namespace {

// Enough tries that only a folder refusing every name ends them.
constexpr int kNameTries = 100;

}  // namespace

fs::path TemporaryName(const fs::path& folder, const std::string& stem) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  // The array holds 36 characters and a final zero, so sizeof is 37 and the last index is 35.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = stem + ".lumivane-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
  return folder / (name + ".tmp");
}

bool TemporaryFile::Create(const fs::path& folder, const std::string& stem, std::string* reason) {
  // An object owns one file at a time, so an earlier one is removed first.
  Remove();
  for (int i = 0; i < kNameTries; ++i) {
    const std::string candidate = TemporaryName(folder, stem).string();
    const NewFile made = CreateNewFile(candidate, reason);
    // A failure ends the search at once; an outcome that is neither failed nor created leads to
    // another name.
    if (made == NewFile::kFailed) return false;
    if (made == NewFile::kCreated) {
      path_ = candidate;
      RemoveOnInterrupt(path_.c_str());
      return true;
    }
  }
  *reason = "no free temporary name";
  return false;
}

bool TemporaryFile::MoveTo(const fs::path& target, std::string* reason) {
  std::error_code error;
  fs::rename(path_, target, error);
  if (error) {
    *reason = error.message();
    return false;
  }
  // Unregistered only after the rename succeeded; until then the file is still ours to remove. The
  // call needs the path, so it comes before the clear.
  KeepOnInterrupt(path_.c_str());
  path_.clear();
  return true;
}

void TemporaryFile::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove(path_, ignored);
  KeepOnInterrupt(path_.c_str());
  path_.clear();
}

bool TemporaryFolder::Create(const fs::path& folder, const std::string& stem, std::string* reason) {
  Remove();
  for (int i = 0; i < kNameTries; ++i) {
    const fs::path candidate = TemporaryName(folder, stem);
    std::error_code error;
    // False without an error means that a folder of this name already exists, so another name is
    // tried.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate;
      return true;
    }
    if (error) {
      *reason = error.message();
      return false;
    }
  }
  *reason = "no free temporary name";
  return false;
}

bool TemporaryFolder::MoveTo(const fs::path& target, std::string* reason) {
  std::error_code error;
  fs::path aside;
  std::error_code missing;
  // The status of the link itself is asked for, so a link at the target is moved aside even when
  // it points nowhere.
  if (fs::exists(fs::symlink_status(target, missing))) {
    aside = TemporaryName(target.parent_path(), target.filename().string());
    fs::rename(target, aside, error);
  }
  if (!error) fs::rename(path_, target, error);
  if (error) {
    *reason = error.message();
    // The old folder goes back where it was.
    std::error_code ignored;
    if (!aside.empty()) fs::rename(aside, target, ignored);
    return false;
  }
  path_.clear();
  // The new folder is already in place, so failing to delete the old one does not fail the move.
  if (!aside.empty()) fs::remove_all(aside, error);
  return true;
}

void TemporaryFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  path_.clear();
}
