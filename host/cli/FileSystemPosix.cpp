/*
 * Does the host's file work with direct system calls, most of which report through errno;
 * LastSystemError turns that into text, so it has to run before another call can change it.
 * Creation and renaming to a new name leave the test for an existing name to the kernel, so no
 * other process can slip in between test and act. StageLock keeps a descriptor open for as long as
 * it holds its lock, and CurrentPath looks the file up through that same descriptor.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/cli/FileSystem.h"

FileIdentity IdentifyFile(const std::filesystem::path& path) {
  struct stat status;
  FileIdentity identity;
  // A name that cannot be examined stays kNone with zero numbers, so two absent names compare
  // equal.
  if (lstat(path.c_str(), &status) != 0) return identity;
  identity.kind = S_ISDIR(status.st_mode)   ? FileIdentity::Kind::kFolder
                  : S_ISLNK(status.st_mode) ? FileIdentity::Kind::kLink
                                            : FileIdentity::Kind::kOther;
  identity.volume = uint64_t(status.st_dev);
  identity.file = uint64_t(status.st_ino);
  return identity;
}

bool IsDeviceOrPipe(const std::filesystem::path& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

NewFile CreateNewFile(const std::string& path, unsigned mode, std::string* reason) {
  // With O_EXCL even a dangling link counts as an existing name and is not followed.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
  if (fd < 0) {
    if (errno == EEXIST) return NewFile::kExists;
    *reason = LastSystemError();
    return NewFile::kFailed;
  }
  close(fd);
  return NewFile::kCreated;
}

NewFile RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* reason) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return NewFile::kCreated;
  }
  if (errno == EEXIST) return NewFile::kExists;
  *reason = LastSystemError();
  return NewFile::kFailed;
}

bool ReplaceWithFile(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string* reason) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *reason = LastSystemError();
  return false;
}

bool OwnedByUser(const std::filesystem::path& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && status.st_uid == geteuid();
}

namespace {

// 2^62, the same byte the Windows build locks: its high half 2^30 times 2^32.
constexpr off_t kLockedByte = off_t(1) << 62;

}  // namespace

bool StageLock::Take(const std::filesystem::path& path) {
  Release();
  // Write access, which a write lock needs; a link is no stage.
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockedByte;
  lock.l_len = 1;
  // This lock belongs to the open file description, not the process, so closing another descriptor
  // of the same file does not drop it. The call requires l_pid to be 0, which the zeroed struct
  // provides.
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    close(fd);
    return false;
  }
  native_ = fd;
  return true;
}

void StageLock::Release() {
  // Closing the descriptor gives up the lock; the -1 below makes a second Release harmless.
  if (native_ >= 0) close(int(native_));
  native_ = -1;
}

std::filesystem::path StageLock::CurrentPath() const {
  if (native_ < 0) return {};
  // The system's own name of the open file, taken only when that name is
  // still this file.
  const std::string link = "/proc/self/fd/" + std::to_string(native_);
  std::error_code error;
  const std::filesystem::path where = std::filesystem::read_symlink(link, error);
  struct stat held;
  struct stat found;
  // For a removed file the link's text ends in " (deleted)", so the name alone proves nothing;
  // device and inode must match the held file.
  if (error || fstat(int(native_), &held) != 0 || lstat(where.c_str(), &found) != 0 ||
      held.st_dev != found.st_dev || held.st_ino != found.st_ino) {
    return {};
  }
  return where;
}

bool MayWrite(const std::string& path, std::string* reason) {
  if (access(path.c_str(), W_OK) == 0) return true;
  *reason = LastSystemError();
  return false;
}

namespace {

// Copies every extended attribute of `model` (the ACL is
// system.posix_acl_access) onto `path`; false when one cannot be.
bool CopyExtendedAttributes(const std::string& model, const std::string& path) {
  const ssize_t size = llistxattr(model.c_str(), nullptr, 0);
  // A file system without extended attributes has nothing to copy, which counts as success.
  if (size < 0) return errno == ENOTSUP;
  // The spare byte keeps the buffer from being empty: a size of 0 would only ask for the length
  // again.
  std::vector<char> names(size_t(size) + 1);
  const ssize_t listed = llistxattr(model.c_str(), names.data(), names.size());
  if (listed < 0) return false;
  // The names lie end to end, each closed by a NUL, so the step is the name's length plus one.
  for (const char* name = names.data(); name < names.data() + listed;
       name += std::strlen(name) + 1) {
    const ssize_t length = lgetxattr(model.c_str(), name, nullptr, 0);
    std::vector<char> value(length > 0 ? size_t(length) : 1);
    const ssize_t got =
        length < 0 ? -1 : lgetxattr(model.c_str(), name, value.data(), value.size());
    if (got < 0 || lsetxattr(path.c_str(), name, value.data(), size_t(got), 0) != 0) return false;
  }
  return true;
}

}  // namespace

// Ownership goes first because chown may clear the set-user-ID and set-group-ID bits, which the
// final chmod restores through 07777. In the second chown, uid -1 leaves the owner as it is.
bool CopyPermissions(const std::string& model, const std::string& path) {
  struct stat status;
  if (stat(model.c_str(), &status) != 0) return false;
  // Only root may give a file away; an ordinary user keeps the owner only
  // when it is the user, and the group only when it is one of the user's.
  if (chown(path.c_str(), status.st_uid, status.st_gid) != 0 &&
      (status.st_uid != geteuid() || chown(path.c_str(), uid_t(-1), status.st_gid) != 0)) {
    return false;
  }
  // The mode last: it also sets the ACL's mask.
  return CopyExtendedAttributes(model, path) && chmod(path.c_str(), status.st_mode & 07777) == 0;
}

// unlink is among the calls POSIX allows in a signal handler.
void RemoveFileFromSignal(const char* path) { unlink(path); }

void UseBinaryStandardStreams() {}

uint64_t PhysicalMemoryBytes() {
  // sysconf gives -1 for a value it cannot tell, hence the test of both before the unsigned
  // product.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && page_size > 0 ? uint64_t(pages) * uint64_t(page_size) : 0;
}

std::string WriteFailureReason(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return LastSystemError();
  struct stat status;
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  std::string reason;
  const std::vector<char> block(1 << 16);
  // Only a regular file is moved to its end; a pipe or terminal cannot seek and takes the block
  // directly. The reason is saved as text here, before ftruncate and close can change errno.
  if ((regular && lseek(fd, 0, SEEK_END) < 0) || write(fd, block.data(), block.size()) < 0) {
    reason = LastSystemError();
  }
  if (regular) {
    [[maybe_unused]] const int cut = ftruncate(fd, status.st_size);
  }
  close(fd);
  return reason;
}

std::string LastSystemError() { return std::strerror(errno); }
