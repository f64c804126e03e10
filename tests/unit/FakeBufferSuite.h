// A Buffer suite for tests of the core without a loaded module: it is served
// to the core, counts what it is asked, and can refuse or grant less than
// asked.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/CoreSuites.h"

class FakeBufferSuite {
 public:
  // Serves the fake to the core until the destructor.
  FakeBufferSuite();
  ~FakeBufferSuite();

  // Whether the suite can be acquired from now on (it can at first).
  void RefuseSuite(bool refuse);

  bool refuse = false;             // New answers null
  uint32_t shortfall = 0;          // New grants this many bytes fewer than asked
  std::vector<uint32_t> requests;  // the sizes New was asked for
  int disposes = 0;                // Dispose calls, null blocks included
  int live = 0;                    // blocks handed out and not yet returned

 private:
  CoreSuites suites_;
};
