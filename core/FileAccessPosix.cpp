// The file primitives natively: the host hands the plug-in an open POSIX
// descriptor in the record.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/FileAccess.h"

OSErr SeekFile(const FormatRecord* record, uint32_t offset) {
  const off_t position = lseek(record->posixFileDescriptor, off_t(offset), SEEK_SET);
  return position == off_t(offset) ? noErr : writErr;
}

// read() and write() may move fewer bytes than asked (Linux moves at most
// 0x7ffff000 per call), so both loop until the count is reached, the file
// ends or an error occurs. A write that stops after some bytes went out (a
// full disk) is a short write, not a failure: the count tells the caller.
OSErr ReadFileBytes(const FormatRecord* record, void* buffer, uint32_t count,
                    uint32_t* count_read) {
  *count_read = 0;
  if (count == 0 || buffer == nullptr) return readErr;
  char* next = static_cast<char*>(buffer);
  while (*count_read < count) {
    const ssize_t got = read(record->posixFileDescriptor, next, count - *count_read);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return readErr;
    *count_read += uint32_t(got);
    next += got;
  }
  return noErr;
}

OSErr WriteFileBytes(const FormatRecord* record, const void* buffer, uint32_t count,
                     uint32_t* count_written) {
  *count_written = 0;
  if (count == 0 || buffer == nullptr) return writErr;
  const char* next = static_cast<const char*>(buffer);
  while (*count_written < count) {
    const ssize_t put = write(record->posixFileDescriptor, next, count - *count_written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && *count_written == 0) return writErr;
    if (put <= 0) break;
    *count_written += uint32_t(put);
    next += put;
  }
  return noErr;
}

bool QueryFileLength(const FormatRecord* record, uint64_t* length) {
  struct stat status;
  if (fstat(record->posixFileDescriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *length = uint64_t(status.st_size);
  return true;
}

bool FileAccessUsesPosixDescriptor() { return true; }
