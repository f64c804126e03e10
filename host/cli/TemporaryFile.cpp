#include "host/cli/TemporaryFile.h"

#include <random>
#include <system_error>

#include "host/FilePath.h"
#include "host/cli/FileSystem.h"
#include "host/cli/Interrupt.h"

namespace fs = std::filesystem;

namespace {

// Enough tries that only a folder refusing every name ends them.
constexpr int kNameTries = 100;

constexpr char kMark[] = ".lumivane-";
constexpr char kSuffix[] = ".tmp";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLetters = 6;

}  // namespace

fs::path TemporaryName(const fs::path& folder, const std::string& stem) {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = stem + kMark + std::to_string(CurrentProcessId()) + "-";
  for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[pick(generator)];
  return folder / PathFromUtf8(name + kSuffix);
}

void RemoveStaleTemporaryFiles(const fs::path& folder, const std::string& stem) {
  const std::string start = stem + kMark;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = Utf8FromPath(entry.path().filename());
    if (name.size() <= start.size() + kRandomLetters + sizeof kSuffix ||
        name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - (sizeof kSuffix - 1), sizeof kSuffix - 1, kSuffix) != 0) {
      continue;
    }
    // Between the mark and "-XXXXXX.tmp": the process id, digits only.
    const std::string id =
        name.substr(start.size(), name.size() - start.size() - kRandomLetters - sizeof kSuffix);
    const bool digits =
        !id.empty() && id.size() < 19 && id.find_first_not_of("0123456789") == std::string::npos;
    std::error_code ignored;
    if (digits && name[name.size() - kRandomLetters - sizeof kSuffix] == '-' &&
        !ProcessIsRunning(std::stoll(id)) && entry.is_regular_file(ignored)) {
      fs::remove(entry.path(), ignored);
    }
  }
}

bool TemporaryFile::Create(const fs::path& folder, const std::string& stem, std::string* reason) {
  Remove();
  for (int i = 0; i < kNameTries; ++i) {
    const std::string candidate = Utf8FromPath(TemporaryName(folder, stem));
    const NewFile made = CreateNewFile(candidate, reason);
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
  fs::rename(PathFromUtf8(path_), target, error);
  if (error) {
    *reason = error.message();
    return false;
  }
  KeepOnInterrupt(path_.c_str());
  path_.clear();
  return true;
}

void TemporaryFile::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove(PathFromUtf8(path_), ignored);
  KeepOnInterrupt(path_.c_str());
  path_.clear();
}

bool TemporaryFolder::Create(const fs::path& folder, const std::string& stem, std::string* reason) {
  Remove();
  for (int i = 0; i < kNameTries; ++i) {
    const fs::path candidate = TemporaryName(folder, stem);
    std::error_code error;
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
  if (fs::exists(fs::symlink_status(target, missing))) {
    aside = TemporaryName(target.parent_path(), Utf8FromPath(target.filename()));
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
  if (!aside.empty()) fs::remove_all(aside, error);
  return true;
}

void TemporaryFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  path_.clear();
}
