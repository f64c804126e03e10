// What a long-running process holds, read between two pieces of work: the
// figures a soak follows for growth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

struct ProcessGauges {
  int64_t resident_bytes = 0;
  // The C runtime's heap in use: glibc's mallinfo2 (arena and mapped
  // blocks) natively, the blocks that the C runtime's heap walk finds in use
  // on Windows.
  int64_t heap_bytes = 0;
  // Open file descriptors natively, open kernel handles on Windows.
  int64_t open_files = 0;
  // GDI and USER objects of the process (Windows only; -1 natively).
  int64_t gdi_objects = -1;
  int64_t user_objects = -1;
};

ProcessGauges ReadProcessGauges();

// The C runtime heap's blocks in use, counted by their size, from its heap
// walk. False where the runtime offers no walk (natively: valgrind's massif
// traces the heap there).
bool CountHeapBlocksBySize(std::map<size_t, int64_t>* counts);
