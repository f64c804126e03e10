// The file-system calls of the command-line host; those that differ between
// POSIX (FileSystemPosix.cpp) and Windows (FileSystemWin32.cpp) are
// declared after FollowLinks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The path that `path` names once its links are followed, as the system
// resolves them on open: each link's target, relative to the link's folder,
// up to the system's own limit of links in a row. A path that is no link is
// itself.
std::filesystem::path FollowLinks(std::filesystem::path path);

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
