#include <windows.h>

#include "tests/unit/FullPipe.h"

FullPipe::FullPipe() {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 4096)) return;
  read_end_ = reinterpret_cast<intptr_t>(read_end);
  write_end_ = reinterpret_cast<intptr_t>(write_end);
  // A non-waiting byte pipe takes what fits and reports the count.
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  SetNamedPipeHandleState(write_end, &mode, nullptr, nullptr);
}

FullPipe::~FullPipe() {
  if (read_end_ != -1) CloseHandle(reinterpret_cast<HANDLE>(read_end_));
  if (write_end_ != -1) CloseHandle(reinterpret_cast<HANDLE>(write_end_));
}

bool FullPipe::is_open() const { return write_end_ != -1; }

void FullPipe::Attach(FormatRecord* record) const {
  // Kernel handles fit in 32 bits; the plug-in widens them back.
  record->dataFork = int32_t(write_end_);
}
