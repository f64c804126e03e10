// One thread of the module's own, made and waited for by its owner: the
// options dialog runs its preview jobs on one. The body runs to its end on
// that thread and must throw nothing (the ARM64 build's C++ runtime keeps one
// exception record for the whole module, which only the host's thread uses).
#pragma once

#include <cstdint>

class WorkerThread {
 public:
  using Body = void (*)(void* context) noexcept;

  WorkerThread() = default;
  // Waits for the body to end.
  ~WorkerThread() { Join(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs body(context) on a new thread. False when no thread can be made, or
  // when this one already has a thread.
  bool Start(Body body, void* context);
  // Waits for the body to end; nothing when no thread was started.
  void Join() noexcept;
  bool started() const { return started_; }

 private:
  Body body_ = nullptr;
  void* context_ = nullptr;
  bool started_ = false;
  // The system's handle of the thread (a HANDLE, or a pthread_t).
  uintptr_t handle_ = 0;
};
