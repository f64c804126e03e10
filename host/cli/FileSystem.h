// The file-system calls of the command-line host; those that differ between
// POSIX (FileSystemPosix.cpp) and Windows (FileSystemWin32.cpp) are
// declared after FollowLinks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// The path that `path` names once its links are followed, as the system
// resolves them on open: each link's target, relative to the link's folder,
// up to the system's own limit of links in a row. A path that is no link is
// itself.
std::filesystem::path FollowLinks(std::filesystem::path path);

// Flushes and closes a file written through `file`; false, with the system's
// reason in *reason, when a write into it, the flush or the close failed (a
// full disk may tell only at the close).
bool CloseWrittenFile(std::FILE* file, std::string* reason);

// Writes `bytes` as the whole of `path`, created or truncated; false with
// the system's reason in *reason. Only a file that was flushed and closed
// counts as written.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes,
                    std::string* reason);

// What a name stands for, links not followed, to tell later whether it
// still does: its kind and the file's identity (device and inode; volume and
// file index on Windows).
struct FileIdentity {
  enum class Kind { kNone, kFolder, kLink, kOther } kind = Kind::kNone;
  uint64_t volume = 0;
  uint64_t file = 0;
  bool operator==(const FileIdentity& other) const {
    return kind == other.kind && volume == other.volume && file == other.file;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};
FileIdentity IdentifyFile(const std::filesystem::path& path);

// Whether `path`, links followed, is a device, a FIFO or a socket, told by
// the type the system gives it when it is opened (on Windows NUL and
// nul.webp are the null device, CON the console).
bool IsDeviceOrPipe(const std::filesystem::path& path);

enum class NewFile { kCreated, kExists, kFailed };

// Creates `path` exclusively with the permission bits `mode`, which the
// umask and the folder's default ACL narrow as for any new file: kExists
// when any file has that name already. The system's reason goes to *reason
// on kFailed.
NewFile CreateNewFile(const std::string& path, unsigned mode, std::string* reason);

// Renames `from` to `to` unless something has that name: kExists then.
NewFile RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* reason);

// Renames the file `from` to `to`, replacing the file there: on Windows with
// ReplaceFileW, which gives the new file the old one's attributes and
// security descriptor. False with the system's reason in *reason.
bool ReplaceWithFile(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string* reason);

// Whether the file or folder at `path` (links not followed) belongs to the
// user running this program.
bool OwnedByUser(const std::filesystem::path& path);

// A lock on a stage that its process holds for as long as it lives, so that
// no other process takes the stage for one that a killed process left: an
// open file description lock natively (fcntl F_OFD_SETLK), LockFileEx on
// Windows, which Wine maps onto the same POSIX locks, so that neither build
// takes the other's live stage for stale, nor does a machine sharing the
// folder. One byte far beyond any file's end is locked, where the lock bars
// no read or write of the file.
class StageLock {
 public:
  StageLock() = default;
  ~StageLock() { Release(); }
  StageLock(const StageLock&) = delete;
  StageLock& operator=(const StageLock&) = delete;

  // Takes the lock of the existing file `path` without waiting: false when
  // another process holds it or the file cannot be opened.
  bool Take(const std::filesystem::path& path);
  void Release();
  // Where the locked file is now, when its folder was renamed since (found
  // natively through the open file; Windows renames no folder that holds an
  // open file); empty when that cannot be told.
  std::filesystem::path CurrentPath() const;

 private:
  intptr_t native_ = -1;  // descriptor or HANDLE; -1 when none
};

// Whether the user may write the existing file `path`; the reason when not.
bool MayWrite(const std::string& path, std::string* reason);

// Gives the new file `path` what the file `model` carries: natively its
// owner and group, its extended attributes (the ACL among them) and its
// permission bits. False when any of them cannot be given (an ordinary user
// may not give a file away): `model` is then written in place instead.
bool CopyPermissions(const std::string& model, const std::string& path);

// Removes a file from a signal handler: nothing but a system call.
void RemoveFileFromSignal(const char* path);

// Standard input and output carry bytes, not text.
void UseBinaryStandardStreams();

// The machine's physical memory in bytes, or 0 when it cannot be told.
uint64_t PhysicalMemoryBytes();

// Why writing `path` fails, as the system tells it: writes a block of zeros
// at its end and cuts the file back to its length. Empty when the block went
// through.
std::string WriteFailureReason(const std::string& path);

// The system's text for its last error (errno or GetLastError()).
std::string LastSystemError();
