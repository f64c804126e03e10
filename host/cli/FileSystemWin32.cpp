/*
 * Wraps the Windows calls for creating files, checking the read-only attribute, and telling memory
 * size and errors. Reasons come from GetLastError, so LastSystemError has to follow the failing
 * call directly.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "host/cli/FileSystem.h"

NewFile CreateNewFile(const std::string& path, std::string* reason) {
  // CREATE_NEW fails when the name is taken, so test and creation are one step.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_EXISTS) return NewFile::kExists;
    *reason = LastSystemError();
    return NewFile::kFailed;
  }
  CloseHandle(handle);
  return NewFile::kCreated;
}

// Refuses only for the read-only attribute. When the attributes cannot be read it returns true,
// and a problem shows at the write itself.
bool MayWrite(const std::string& path, std::string* reason) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *reason = "the file is read-only";
    return false;
  }
  return true;
}

// A new file takes its permissions from the folder it is in.
void CopyPermissions(const std::string&, const std::string&) {}

void RemoveFileFromSignal(const char* path) { DeleteFileA(path); }

// In text mode the C runtime would turn each "\n" written into "\r\n" and alter binary data.
void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

uint64_t PhysicalMemoryBytes() {
  MEMORYSTATUSEX status = {};
  // The call fails unless the structure's size is filled in first.
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? uint64_t(status.ullTotalPhys) : 0;
}

std::string LastSystemError() {
  const DWORD code = GetLastError();
  char text[256] = {};
  // Without IGNORE_INSERTS, a message holding placeholders such as %1 would ask for arguments that
  // are not passed.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  // System messages end in a full stop and line break; "Access is denied.\r\n" becomes "Access is
  // denied", which fits inside a caller's line.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}
