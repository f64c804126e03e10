/*
 * Keeps the module in a function-local static, so the loading lambda runs once even when first
 * calls coincide, and later arguments are ignored.
 */
#include "host/ProcessModule.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

const PluginModule& ProcessModule(const std::string& path, const char* source) {
  static const std::unique_ptr<PluginModule> module = [&] {
    std::string error;
    std::unique_ptr<PluginModule> loaded = PluginModule::Load(path, &error);
    if (!loaded) {
      std::fprintf(stderr, "%s: %s\n", source, error.c_str());
      std::abort();
    }
    return loaded;
  }();
  return *module;
}
