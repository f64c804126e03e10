/*
 * Opens, closes and offers the host's file as a Windows handle, kept as an integer in native_ with
 * -1 for none.
 */
#include <windows.h>

#include "host/FilePath.h"
#include "host/HostFile.h"

bool HostFile::Open(const std::string& path, FileAccess access, std::string* error) {
  Close();
  DWORD desired = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (access == FileAccess::kWriteOnly) desired = GENERIC_WRITE;
  if (access == FileAccess::kCreate) {
    desired = GENERIC_READ | GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  }
  const std::filesystem::path file = PathFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
  // test a file yet to be created would be taken for a directory. Asking before the open gives
  // folders a clear message instead of an error number.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = "cannot open '" + path + "': Is a directory";
    return false;
  }
  // While the handle is open, others may open the file for reading but not for writing.
  HANDLE handle = CreateFileW(file.c_str(), desired, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = "cannot open '" + path + "': error " + std::to_string(GetLastError());
    return false;
  }
  native_ = reinterpret_cast<intptr_t>(handle);
  return true;
}

bool HostFile::Close(std::string* reason) {
  // Compares with -1 exactly, the value of INVALID_HANDLE_VALUE, and does not treat other negative
  // values as closed.
  if (native_ == -1) return true;
  const bool closed = CloseHandle(reinterpret_cast<HANDLE>(native_)) != 0;
  if (!closed && reason != nullptr) *reason = "error " + std::to_string(GetLastError());
  native_ = -1;
  return closed;
}

bool HostFile::is_open() const { return native_ != -1; }

void HostFile::Attach(FormatRecord* record) const {
  // The host hands over the whole handle value; kernel handles fit in 32
  // bits, so the plug-in's sign extension of the low half gives it back.
  record->dataFork = native_;
  record->hostSupportsPOSIXIO = 0;
  record->posixFileDescriptor = -1;
}
