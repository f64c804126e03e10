/*
 * Loads a plug-in library with the Win32 loader and hands it out wrapped with its PluginMain. Load
 * goes from library to property list to export, and a refusal after loading frees the library, so
 * FreeLibrary runs once on each path.
 */
#include <windows.h>

#include "host/FilePath.h"
#include "host/PluginModule.h"
#include "host/PropertyList.h"

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string* error) {
  HMODULE native = LoadLibraryW(PathFromUtf8(path).c_str());
  if (native == nullptr) {
    *error = "cannot load module " + path + ": error " + std::to_string(GetLastError());
    return nullptr;
  }
  // As Photoshop does, trust the module only after its property list.
  const std::string refused = CheckModulePropertyList(native);
  if (!refused.empty()) {
    *error = "module " + path + " refused: " + refused;
    FreeLibrary(native);
    return nullptr;
  }
  // The cast goes through void* because GetProcAddress returns a generic function pointer of
  // another type.
  auto entry = reinterpret_cast<PluginMainProc>(
      reinterpret_cast<void*>(GetProcAddress(native, "PluginMain")));
  if (entry == nullptr) {
    *error = "module " + path + " exports no PluginMain";
    FreeLibrary(native);
    return nullptr;
  }
  return std::unique_ptr<PluginModule>(new PluginModule(native, entry, path));
}

PluginModule::~PluginModule() { FreeLibrary(static_cast<HMODULE>(native_)); }
