/*
 * Runs the body on a pthread that receives the WorkerThread itself, so the object must outlive the
 * thread; Join ensures that.
 */
#include <pthread.h>

#include "win/WorkerThread.h"

static_assert(sizeof(pthread_t) <= sizeof(uintptr_t), "a pthread_t is kept in an integer");

bool WorkerThread::Start(Body body, void* context) {
  if (started_) return false;
  // Stored before pthread_create because the new thread may read both before that call returns.
  body_ = body;
  context_ = context;
  pthread_t thread;
  const int failed = pthread_create(
      &thread, nullptr,
      [](void* parameter) -> void* {
        WorkerThread* self = static_cast<WorkerThread*>(parameter);
        self->body_(self->context_);
        return nullptr;
      },
      this);
  // started_ is still false, so Join returns at once and Start can be called again.
  if (failed != 0) return false;
  handle_ = static_cast<uintptr_t>(thread);
  started_ = true;
  return true;
}

void WorkerThread::Join() noexcept {
  if (!started_) return;
  pthread_join(static_cast<pthread_t>(handle_), nullptr);
  started_ = false;
  handle_ = 0;
}
