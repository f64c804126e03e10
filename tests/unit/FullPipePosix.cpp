/*
 * Opens a POSIX pipe, keeps both ends until destruction, and makes the write end non-blocking so a
 * write into a full pipe returns instead of hanging.
 */
#include <fcntl.h>
#include <unistd.h>

#include "tests/unit/FullPipe.h"

FullPipe::FullPipe() {
  int ends[2];
  if (pipe(ends) != 0) return;
  read_end_ = ends[0];
  write_end_ = ends[1];
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
}

FullPipe::~FullPipe() {
  if (read_end_ >= 0) close(int(read_end_));
  if (write_end_ >= 0) close(int(write_end_));
}

bool FullPipe::is_open() const { return write_end_ >= 0; }

void FullPipe::Attach(FormatRecord* record) const {
  record->posixFileDescriptor = int32_t(write_end_);
}
