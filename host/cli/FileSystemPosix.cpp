#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/cli/FileSystem.h"

FileIdentity IdentifyFile(const std::filesystem::path& path) {
  struct stat status;
  FileIdentity identity;
  if (lstat(path.c_str(), &status) != 0) return identity;
  identity.kind = S_ISDIR(status.st_mode)   ? FileIdentity::Kind::kFolder
                  : S_ISLNK(status.st_mode) ? FileIdentity::Kind::kLink
                                            : FileIdentity::Kind::kOther;
  identity.volume = uint64_t(status.st_dev);
  identity.file = uint64_t(status.st_ino);
  return identity;
}

NewFile CreateNewFile(const std::string& path, std::string* reason) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return NewFile::kExists;
    *reason = LastSystemError();
    return NewFile::kFailed;
  }
  close(fd);
  return NewFile::kCreated;
}

bool MayWrite(const std::string& path, std::string* reason) {
  if (access(path.c_str(), W_OK) == 0) return true;
  *reason = LastSystemError();
  return false;
}

void CopyPermissions(const std::string& model, const std::string& path) {
  struct stat status;
  if (!model.empty() && stat(model.c_str(), &status) == 0) {
    // Only root may give a file away; an ordinary user keeps the group where
    // it is one of the user's, and otherwise the file is the user's own.
    if (chown(path.c_str(), status.st_uid, status.st_gid) != 0) {
      [[maybe_unused]] const int group_kept = chown(path.c_str(), uid_t(-1), status.st_gid);
    }
    chmod(path.c_str(), status.st_mode & 07777);
    return;
  }
  const mode_t mask = umask(0);
  umask(mask);
  chmod(path.c_str(), 0666 & ~mask);
}

void RemoveFileFromSignal(const char* path) { unlink(path); }

void UseBinaryStandardStreams() {}

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && page_size > 0 ? uint64_t(pages) * uint64_t(page_size) : 0;
}

int64_t CurrentProcessId() { return getpid(); }

bool ProcessIsRunning(int64_t id) {
  // EPERM: it runs, as another user.
  return id > 0 && (kill(pid_t(id), 0) == 0 || errno == EPERM);
}

std::string WriteFailureReason(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return LastSystemError();
  struct stat status;
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  std::string reason;
  const std::vector<char> block(1 << 16);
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
