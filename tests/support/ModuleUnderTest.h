// The module under test, loaded once per test program from LUMIVANE_MODULE.
// A program that cannot load it cannot test anything: it stops at once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/PluginModule.h"

inline const PluginModule& ModuleUnderTest() {
  static const std::unique_ptr<PluginModule> module = [] {
    const char* path = std::getenv("LUMIVANE_MODULE");
    std::string error;
    std::unique_ptr<PluginModule> loaded = PluginModule::Load(path != nullptr ? path : "", &error);
    if (!loaded) {
      std::fprintf(stderr, "LUMIVANE_MODULE: %s\n", error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *module;
}
