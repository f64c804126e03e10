#include <windows.h>

#include "win/WorkerThread.h"

// A thread of the Win32 API rather than std::thread: the ARM64 build's libc++
// keeps std::thread's per-thread record in a fibre-local slot whose
// destructor lies in the module, which Windows would call at the end of every
// thread, also after the host has unloaded the module.
bool WorkerThread::Start(Body body, void* context) {
  if (started_) return false;
  body_ = body;
  context_ = context;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID parameter) -> DWORD {
        WorkerThread* self = static_cast<WorkerThread*>(parameter);
        self->body_(self->context_);
        return 0;
      },
      this, 0, nullptr);
  if (thread == nullptr) return false;
  handle_ = reinterpret_cast<uintptr_t>(thread);
  started_ = true;
  return true;
}

void WorkerThread::Join() noexcept {
  if (!started_) return;
  HANDLE thread = reinterpret_cast<HANDLE>(handle_);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  started_ = false;
  handle_ = 0;
}
