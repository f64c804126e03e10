/*
 * Takes the readings from /proc/self and glibc's malloc statistics, each call reading them afresh.
 */
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "bench/soak/ProcessGauges.h"

namespace {

int64_t ResidentBytes() {
  // statm: total and resident size, in pages.
  std::ifstream statm("/proc/self/statm");
  int64_t total = 0;
  int64_t resident = 0;
  statm >> total >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int64_t OpenDescriptors() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int64_t count = 0;
  while (const dirent* entry = readdir(folder)) {
    // Descriptors are listed by number, so this drops only "." and "..". With 0, 1 and 2 open, the
    // listing's own makes 4 and the result is 3.
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(folder);
  return count - 1;  // the descriptor of the listing itself
}

}  // namespace

ProcessGauges ReadProcessGauges() {
  ProcessGauges gauges;
  gauges.resident_bytes = ResidentBytes();
  const struct mallinfo2 heap = mallinfo2();
  // Large blocks that malloc maps separately are missing from uordblks, so hblkhd is added.
  gauges.heap_bytes = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
  gauges.open_files = OpenDescriptors();
  return gauges;
}

bool CountHeapBlocksBySize(std::map<size_t, int64_t>*) { return false; }
