#include <windows.h>
// After windows.h, which it needs.
#include <malloc.h>
#include <psapi.h>

#include <vector>

#include "bench/soak/ProcessGauges.h"

namespace {

// Walks the C runtime's heap, giving each block in use to `take`.
template <typename Take>
void WalkHeapInUse(Take take) {
  _HEAPINFO entry = {};
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) take(entry._size);
  }
}

}  // namespace

ProcessGauges ReadProcessGauges() {
  ProcessGauges gauges;
  HANDLE process = GetCurrentProcess();
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    gauges.resident_bytes = static_cast<int64_t>(memory.WorkingSetSize);
  }
  WalkHeapInUse([&](size_t size) { gauges.heap_bytes += static_cast<int64_t>(size); });
  DWORD handles = 0;
  gauges.open_files = GetProcessHandleCount(process, &handles) ? handles : -1;
  gauges.gdi_objects = GetGuiResources(process, GR_GDIOBJECTS);
  gauges.user_objects = GetGuiResources(process, GR_USEROBJECTS);
  return gauges;
}

bool CountHeapBlocksBySize(std::map<size_t, int64_t>* counts) {
  counts->clear();
  // The list's own memory comes from the heap being walked, so it is taken
  // before the walk that fills it (with room for what the walk itself sees
  // come and go), and the map is filled after.
  size_t blocks = 0;
  WalkHeapInUse([&](size_t) { ++blocks; });
  std::vector<size_t> sizes;
  sizes.reserve(blocks + 1024);
  WalkHeapInUse([&](size_t size) {
    if (sizes.size() < sizes.capacity()) sizes.push_back(size);
  });
  for (size_t size : sizes) ++(*counts)[size];
  return true;
}
