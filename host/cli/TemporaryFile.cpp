#include "host/cli/TemporaryFile.h"

#include <random>
#include <system_error>

#include "host/FilePath.h"
#include "host/cli/Interrupt.h"

namespace fs = std::filesystem;

namespace {

// Enough tries that only a folder refusing every name ends them.
constexpr int kNameTries = 100;

// A stage is "<stem>.lumivane-XXXXXXXX.tmp", the stem cut so that the whole
// name is no longer than the longest name that file systems take: any
// target's stage fits beside it. It is made under the name ending ".new",
// locked, and only then given its own name, so that no other process sees
// it unlocked.
constexpr char kMark[] = ".lumivane-";
constexpr char kSuffix[] = ".tmp";
constexpr char kMaking[] = ".new";
// An earlier result that an open moves aside for a moment.
constexpr char kAside[] = ".old";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLetters = 8;
constexpr size_t kLongestName = 255;
constexpr size_t kLongestStem =
    kLongestName - (sizeof kMark - 1) - kRandomLetters - (sizeof kSuffix - 1);
// Inside a folder stage, the file that holds its lock.
constexpr char kLockFileName[] = ".lumivane-lock";

// The stem cut to kLongestStem bytes, at the start of a UTF-8 character.
std::string StageStem(const std::string& stem) {
  if (stem.size() <= kLongestStem) return stem;
  size_t end = kLongestStem;
  while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
  return stem.substr(0, end);
}

std::string RandomLetters() {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (size_t i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(generator)];
  return letters;
}

fs::path StageName(const fs::path& folder, const std::string& stem, const std::string& letters,
                   const char* suffix) {
  return folder / PathFromUtf8(StageStem(stem) + kMark + letters + suffix);
}

// Whether `name` is exactly a stage's name for `stem`.
bool IsStageName(const std::string& name, const std::string& stem) {
  const std::string start = StageStem(stem) + kMark;
  if (name.size() != start.size() + kRandomLetters + sizeof kSuffix - 1 ||
      name.compare(0, start.size(), start) != 0 ||
      name.compare(name.size() - (sizeof kSuffix - 1), sizeof kSuffix - 1, kSuffix) != 0) {
    return false;
  }
  const std::string letters = name.substr(start.size(), kRandomLetters);
  return letters.find_first_not_of(kLetters) == std::string::npos;
}

// Gives a locked stage made under its ".new" name its own name; false, the
// stage removed, when that name is taken or the rename fails (*reason set).
bool NameStage(const fs::path& making, const fs::path& named, bool* taken, std::string* reason) {
  const NewFile renamed = RenameToNewName(making, named, reason);
  *taken = renamed == NewFile::kExists;
  if (renamed == NewFile::kCreated) return true;
  std::error_code ignored;
  fs::remove_all(making, ignored);
  return false;
}

}  // namespace

void RemoveStaleStages(const fs::path& folder, const std::string& stem, StageKind kind) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path path = entry.path();
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(path, ignored);
    const bool right_kind =
        kind == StageKind::kFile ? fs::is_regular_file(status) : fs::is_directory(status);
    if (!IsStageName(Utf8FromPath(path.filename()), stem) || !right_kind || !OwnedByUser(path)) {
      continue;
    }
    // A folder stage without its lock file is one being made or put in
    // place: not known to be stale.
    StageLock lock;
    if (!lock.Take(kind == StageKind::kFile ? path : path / kLockFileName)) continue;
    lock.Release();
    fs::remove_all(path, ignored);
  }
}

bool TemporaryFile::Create(const fs::path& folder, const std::string& stem, unsigned mode,
                           std::string* reason) {
  Remove();
  for (int i = 0; i < kNameTries; ++i) {
    const std::string letters = RandomLetters();
    const fs::path making = StageName(folder, stem, letters, kMaking);
    const NewFile made = CreateNewFile(Utf8FromPath(making), mode, reason);
    if (made == NewFile::kFailed) return false;
    if (made == NewFile::kExists) continue;
    if (!lock_.Take(making)) {
      std::error_code ignored;
      fs::remove(making, ignored);
      *reason = "cannot lock " + Utf8FromPath(making);
      return false;
    }
    const fs::path named = StageName(folder, stem, letters, kSuffix);
    bool taken = false;
    if (NameStage(making, named, &taken, reason)) {
      path_ = Utf8FromPath(named);
      RemoveOnInterrupt(path_.c_str());
      return true;
    }
    lock_.Release();
    if (!taken) return false;
  }
  *reason = "no free temporary name";
  return false;
}

bool TemporaryFile::MoveTo(const fs::path& target, std::string* reason) {
  // Windows renames no file that a handle of its own holds open (the
  // replace asks for sole access). Should another process take the stage
  // for stale in this moment, the rename fails and the target stays.
  Relocate();
  lock_.Release();
  if (!ReplaceWithFile(PathFromUtf8(path_), target, reason)) return false;
  KeepOnInterrupt(path_.c_str());
  path_.clear();
  return true;
}

void TemporaryFile::Relocate() {
  const fs::path now = lock_.CurrentPath();
  if (now.empty() || now == PathFromUtf8(path_)) return;
  KeepOnInterrupt(path_.c_str());
  path_ = Utf8FromPath(now);
  RemoveOnInterrupt(path_.c_str());
}

void TemporaryFile::Remove() {
  if (path_.empty()) return;
  Relocate();
  std::error_code ignored;
  fs::remove(PathFromUtf8(path_), ignored);
  lock_.Release();
  KeepOnInterrupt(path_.c_str());
  path_.clear();
}

bool TemporaryFolder::Create(const fs::path& folder, const std::string& stem, std::string* reason) {
  Remove();
  for (int i = 0; i < kNameTries; ++i) {
    const std::string letters = RandomLetters();
    const fs::path making = StageName(folder, stem, letters, kMaking);
    std::error_code error;
    if (!fs::create_directory(making, error)) {
      if (!error) continue;
      *reason = error.message();
      return false;
    }
    const fs::path lock_file = making / kLockFileName;
    if (CreateNewFile(Utf8FromPath(lock_file), 0600, reason) != NewFile::kCreated ||
        !lock_.Take(lock_file)) {
      if (reason->empty()) *reason = "cannot lock " + Utf8FromPath(lock_file);
      fs::remove_all(making, error);
      return false;
    }
    const fs::path named = StageName(folder, stem, letters, kSuffix);
    bool taken = false;
    if (NameStage(making, named, &taken, reason)) {
      path_ = named;
      return true;
    }
    lock_.Release();
    if (!taken) return false;
  }
  *reason = "no free temporary name";
  return false;
}

bool TemporaryFolder::MoveTo(const fs::path& target, std::string* reason) {
  // The lock file is no part of the result; once it is gone the folder is
  // no stage that another process would remove.
  std::error_code error;
  lock_.Release();
  fs::remove(path_ / kLockFileName, error);
  fs::path aside;
  std::error_code missing;
  if (fs::exists(fs::symlink_status(target, missing))) {
    aside =
        StageName(target.parent_path(), Utf8FromPath(target.filename()), RandomLetters(), kAside);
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
  lock_.Release();
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  path_.clear();
}
