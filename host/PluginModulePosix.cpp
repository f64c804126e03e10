/*
 * Loads a module with dlopen, finds PluginMain and hands both to a PluginModule, whose destructor
 * closes the handle. RTLD_NOW makes an unresolved function fail the load here instead of at a
 * later call.
 */
#include <dlfcn.h>

#include "host/PluginModule.h"

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string* error) {
  void* native = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (native == nullptr) {
    *error = "cannot load module " + path + ": " + dlerror();
    return nullptr;
  }
  auto entry = reinterpret_cast<PluginMainProc>(dlsym(native, "PluginMain"));
  if (entry == nullptr) {
    *error = "module " + path + " exports no PluginMain";
    dlclose(native);
    return nullptr;
  }
  return std::unique_ptr<PluginModule>(new PluginModule(native, entry, path));
}

PluginModule::~PluginModule() { dlclose(native_); }
