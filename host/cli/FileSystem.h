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

enum class NewFile { kCreated, kExists, kFailed };

// Creates `path` exclusively: kExists when any file has that name already.
// The new file is its owner's alone until CopyPermissions widens it. The
// system's reason goes to *reason on kFailed.
NewFile CreateNewFile(const std::string& path, std::string* reason);

// Whether the user may write the existing file `path`; the reason when not.
bool MayWrite(const std::string& path, std::string* reason);

// Gives `path` the permission bits of `model` and, where the user may, its
// owner and group; with no model, what a file the user creates gets.
void CopyPermissions(const std::string& model, const std::string& path);

// Removes a file from a signal handler: nothing but a system call.
void RemoveFileFromSignal(const char* path);

// Standard input and output carry bytes, not text.
void UseBinaryStandardStreams();

// The machine's physical memory in bytes, or 0 when it cannot be told.
uint64_t PhysicalMemoryBytes();

// This process's id, and whether the process of an id still runs.
int64_t CurrentProcessId();
bool ProcessIsRunning(int64_t id);

// Why writing `path` fails, as the system tells it: writes a block of zeros
// at its end and cuts the file back to its length. Empty when the block went
// through.
std::string WriteFailureReason(const std::string& path);

// The system's text for its last error (errno or GetLastError()).
std::string LastSystemError();
