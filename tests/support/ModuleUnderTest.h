// The module under test, loaded once per test program from LUMIVANE_MODULE.
// A program that cannot load it cannot test anything: it stops at once.
#pragma once

#include <cstdlib>

#include "host/ProcessModule.h"

inline const PluginModule& ModuleUnderTest() {
  const char* path = std::getenv("LUMIVANE_MODULE");
  return ProcessModule(path != nullptr ? path : "", "LUMIVANE_MODULE");
}
