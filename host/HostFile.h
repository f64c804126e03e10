// The file the host opens for a sequence and hands to the plug-in: natively
// an open POSIX descriptor in posixFileDescriptor, on Windows a CreateFileW
// handle in dataFork (such a handle fits in 32 bits).
#pragma once

#include <cstdint>
#include <string>

#include "interface/HostInterface.h"

enum class FileAccess {
  kRead,       // an existing file, read only: writes through it fail
  kWriteOnly,  // an existing file, write only: reads through it fail
  kCreate,     // created or truncated, read and write
};

class HostFile {
 public:
  HostFile() = default;
  ~HostFile() { Close(); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // False, with the reason in *error, when the file cannot be opened.
  bool Open(const std::string& path, FileAccess access, std::string* error);
  // False, with the system's reason in *reason, when the system reports a
  // failure of the written file at its close.
  bool Close(std::string* reason = nullptr);
  bool is_open() const;

  // Puts the open file (or none) into the record's file fields.
  void Attach(FormatRecord* record) const;

 private:
  intptr_t native_ = -1;  // descriptor or HANDLE; -1 when closed
};
