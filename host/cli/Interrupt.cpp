#include "host/cli/Interrupt.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "host/cli/FileSystem.h"

namespace {

constexpr int kSlots = 4;
constexpr size_t kLongestPath = 4096;

volatile std::sig_atomic_t g_signal = 0;
// Written only outside the handler; a slot is live while its first byte is
// set, and it is set last.
char g_paths[kSlots][kLongestPath];

extern "C" void OnInterrupt(int signal) {
  if (g_signal != 0) {
    for (char* path : g_paths) {
      if (path[0] != 0) RemoveFileFromSignal(path);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  g_signal = signal;
  // Handlers on Windows are reset by each delivery.
  CatchInterrupts(OnInterrupt);
}

}  // namespace

void InstallInterruptHandlers() { CatchInterrupts(OnInterrupt); }

bool InterruptRequested() { return g_signal != 0; }

void RemoveOnInterrupt(const char* path) {
  const size_t length = std::strlen(path);
  if (length == 0 || length >= kLongestPath) return;
  for (char* slot : g_paths) {
    if (slot[0] != 0) continue;
    std::memcpy(slot + 1, path + 1, length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot[0] = path[0];
    return;
  }
}

void KeepOnInterrupt(const char* path) {
  for (char* slot : g_paths) {
    if (slot[0] != 0 && std::strcmp(slot, path) == 0) slot[0] = 0;
  }
}

void EndIfInterrupted() {
  const int signal = g_signal;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
