#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "host/FilePath.h"
#include "host/Utf8Text.h"
#include "host/cli/FileSystem.h"

FileIdentity IdentifyFile(const std::filesystem::path& path) {
  FileIdentity identity;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return identity;
  identity.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? FileIdentity::Kind::kLink
                  : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? FileIdentity::Kind::kFolder
                                                                   : FileIdentity::Kind::kOther;
  // No access asked: the identity of a file that may not be read too.
  HANDLE handle = CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileInformationByHandle(handle, &information)) {
    identity.volume = information.dwVolumeSerialNumber;
    identity.file = (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  }
  CloseHandle(handle);
  return identity;
}

NewFile CreateNewFile(const std::string& path, std::string* reason) {
  HANDLE handle = CreateFileW(PathFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_EXISTS) return NewFile::kExists;
    *reason = LastSystemError();
    return NewFile::kFailed;
  }
  CloseHandle(handle);
  return NewFile::kCreated;
}

bool MayWrite(const std::string& path, std::string* reason) {
  const DWORD attributes = GetFileAttributesW(PathFromUtf8(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *reason = "the file is read-only";
    return false;
  }
  return true;
}

// A new file takes its permissions from the folder it is in.
void CopyPermissions(const std::string&, const std::string&) {}

void RemoveFileFromSignal(const char* path) {
  // The longest path that Windows takes, in UTF-16 units.
  char16_t wide[32768];
  if (Utf16FromUtf8Name(path, wide, sizeof wide / sizeof wide[0])) {
    DeleteFileW(reinterpret_cast<const wchar_t*>(wide));
  }
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

uint64_t PhysicalMemoryBytes() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? uint64_t(status.ullTotalPhys) : 0;
}

int64_t CurrentProcessId() { return int64_t(GetCurrentProcessId()); }

bool ProcessIsRunning(int64_t id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(id));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

std::string WriteFailureReason(const std::string& path) {
  HANDLE file =
      CreateFileW(PathFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastSystemError();
  LARGE_INTEGER length = {};
  const bool sized = GetFileSizeEx(file, &length) != 0;
  std::string reason;
  const std::vector<char> block(1 << 16);
  DWORD written = 0;
  if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_END) ||
      !WriteFile(file, block.data(), DWORD(block.size()), &written, nullptr)) {
    reason = LastSystemError();
  }
  if (sized && SetFilePointerEx(file, length, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  CloseHandle(file);
  return reason;
}

std::string LastSystemError() {
  const DWORD code = GetLastError();
  wchar_t text[256] = {};
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     text, sizeof text / sizeof text[0], nullptr);
  std::string message =
      Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}
