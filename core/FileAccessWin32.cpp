// The file primitives on Windows: the host's file handle travels in the
// record's dataFork. Only its low 32 bits are significant (kernel handles fit
// in them, which 32-bit and 64-bit processes rely on to share handles), so it
// is taken as a signed 32-bit value and widened by sign extension, which also
// keeps the pseudo-handles such as INVALID_HANDLE_VALUE intact.

#include <windows.h>

#include "core/FileAccess.h"

namespace {

HANDLE FileHandle(const FormatRecord* record) {
  return reinterpret_cast<HANDLE>(intptr_t(int32_t(record->dataFork)));
}

}  // namespace

OSErr SeekFile(const FormatRecord* record, uint32_t offset) {
  const DWORD position = SetFilePointer(FileHandle(record), LONG(offset), nullptr, FILE_BEGIN);
  return position == offset ? noErr : writErr;
}

OSErr ReadFileBytes(const FormatRecord* record, void* buffer, uint32_t count,
                    uint32_t* count_read) {
  *count_read = 0;
  if (count == 0 || buffer == nullptr) return readErr;
  DWORD got = 0;
  if (!ReadFile(FileHandle(record), buffer, count, &got, nullptr)) return readErr;
  *count_read = got;
  return got == count ? noErr : readErr;
}

OSErr WriteFileBytes(const FormatRecord* record, const void* buffer, uint32_t count,
                     uint32_t* count_written) {
  *count_written = 0;
  if (count == 0 || buffer == nullptr) return writErr;
  DWORD put = 0;
  if (!WriteFile(FileHandle(record), buffer, count, &put, nullptr)) return writErr;
  *count_written = put;
  return noErr;  // a short count is the caller's to judge
}

bool QueryFileLength(const FormatRecord* record, uint64_t* length) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(FileHandle(record), &size) || size.QuadPart < 0) return false;
  *length = uint64_t(size.QuadPart);
  return true;
}

bool FileAccessUsesPosixDescriptor() { return false; }
