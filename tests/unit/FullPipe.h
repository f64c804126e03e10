// The write end of a pipe that nobody reads and that does not wait for room:
// a write larger than the pipe holds goes out in part, as on a full disk.
#pragma once

#include <cstdint>

#include "interface/HostInterface.h"

class FullPipe {
 public:
  FullPipe();
  ~FullPipe();
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;

  bool is_open() const;
  // Puts the write end into the record's file fields.
  void Attach(FormatRecord* record) const;

  // More than the pipe can hold.
  static constexpr uint32_t kOverflowingCount = 1u << 20;

 private:
  intptr_t read_end_ = -1;
  intptr_t write_end_ = -1;
};
