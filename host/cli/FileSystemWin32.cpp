#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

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

bool IsDeviceOrPipe(const std::filesystem::path& path) {
  // No access asked: opening it tells the type and changes nothing.
  HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

NewFile CreateNewFile(const std::string& path, unsigned, std::string* reason) {
  // A new file takes its permissions from the folder it is in.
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

NewFile RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* reason) {
  if (MoveFileExW(from.c_str(), to.c_str(), 0)) return NewFile::kCreated;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return NewFile::kExists;
  *reason = LastSystemError();
  return NewFile::kFailed;
}

bool ReplaceWithFile(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string* reason) {
  bool replaced = false;
  if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES) {
    replaced = MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
  } else {
    replaced = ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr) != 0;
    // The stage lies beside the target, so the two are on one volume; yet
    // Wine over folders mounted into another root (the emulated ARM64
    // system) answers "not the same device". A rename over the target does
    // the replace there, the attributes having been set on the stage.
    if (!replaced && GetLastError() == ERROR_NOT_SAME_DEVICE) {
      replaced = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    }
  }
  if (!replaced) *reason = LastSystemError();
  return replaced;
}

bool OwnedByUser(const std::filesystem::path& path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool owned = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> user(size);
    owned = size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
            EqualSid(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, owner);
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return owned;
}

namespace {

constexpr DWORD kLockedByteHigh = 1u << 30;  // the byte at 2^62

}  // namespace

bool StageLock::Take(const std::filesystem::path& path) {
  Release();
  // Read access only, so that the host's own handle to the stage may write;
  // a stage may be renamed and removed while locked.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED place = {};
  place.OffsetHigh = kLockedByteHigh;
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
    CloseHandle(handle);
    return false;
  }
  native_ = reinterpret_cast<intptr_t>(handle);
  return true;
}

void StageLock::Release() {
  if (native_ != -1) CloseHandle(reinterpret_cast<HANDLE>(native_));
  native_ = -1;
}

std::filesystem::path StageLock::CurrentPath() const { return {}; }

bool MayWrite(const std::string& path, std::string* reason) {
  const DWORD attributes = GetFileAttributesW(PathFromUtf8(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *reason = "the file is read-only";
    return false;
  }
  return true;
}

// The attributes a user sets (hidden, system, archive, not indexed) go to
// the new file here, since Wine's ReplaceFileW does not carry them over; the
// replace keeps the security descriptor. A new file takes its permissions
// from the folder it is in.
bool CopyPermissions(const std::string& model, const std::string& path) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD attributes = GetFileAttributesW(PathFromUtf8(model).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return SetFileAttributesW(PathFromUtf8(path).c_str(), (attributes & kKept) != 0
                                                            ? attributes & kKept
                                                            : FILE_ATTRIBUTE_NORMAL) != 0;
}

void RemoveFileFromSignal(const char* path) {
  // The longest path that Windows takes, in UTF-16 units.
  char16_t wide[32768];
  if (Utf16FromUtf8Name(path, wide, sizeof wide / sizeof wide[0])) {
    DeleteFileW(reinterpret_cast<const wchar_t*>(wide));
  }
}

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
