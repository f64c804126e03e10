// A Buffer suite for tests of the core without a loaded module: it is served
// through a basic suite installed as the plug-in's, counts what it is asked,
// and can refuse or grant less than asked.
#pragma once

#include <cstdint>
#include <vector>

class FakeBufferSuite {
 public:
  // Installs the fake as the plug-in's host; the destructor empties the
  // plug-in's suite cache again.
  FakeBufferSuite();
  ~FakeBufferSuite();

  bool refuse_suite = false;       // the suite cannot be acquired
  bool refuse = false;             // New answers null
  uint32_t shortfall = 0;          // New grants this many bytes fewer than asked
  std::vector<uint32_t> requests;  // the sizes New was asked for
  int disposes = 0;                // Dispose calls, null blocks included
  int live = 0;                    // blocks handed out and not yet returned
};
