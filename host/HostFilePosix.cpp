/*
 * Opens, closes and offers the host's file as a POSIX descriptor, with native_ at -1 while none is
 * open.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/HostFile.h"

bool HostFile::Open(const std::string& path, FileAccess access, std::string* error) {
  Close();
  int flags = O_RDONLY;
  if (access == FileAccess::kWriteOnly) flags = O_WRONLY;
  if (access == FileAccess::kCreate) flags = O_RDWR | O_CREAT | O_TRUNC;
  // The 0644 mode matters only when O_CREAT makes a new file.
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  // A folder opens for reading, but it is no file to hand over.
  struct stat status;
  // The descriptor is closed by hand here because native_ does not hold it yet.
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    *error = "cannot open '" + path + "': " + std::strerror(EISDIR);
    return false;
  }
  native_ = fd;
  return true;
}

bool HostFile::Close(std::string* reason) {
  if (native_ < 0) return true;
  const bool closed = close(int(native_)) == 0;
  if (!closed && reason != nullptr) *reason = std::strerror(errno);
  // Cleared even when close fails, since the number may already belong to another file and must
  // not be closed twice.
  native_ = -1;
  return closed;
}

bool HostFile::is_open() const { return native_ >= 0; }

void HostFile::Attach(FormatRecord* record) const {
  // Without an open file there is no descriptor to offer.
  record->dataFork = -1;
  record->hostSupportsPOSIXIO = is_open() ? 1 : 0;
  record->posixFileDescriptor = int32_t(native_);
}
