// A plug-in module loaded by path. The host reaches it only through its
// exported PluginMain, as the real host does.
#pragma once

#include <memory>
#include <string>

#include "interface/HostInterface.h"

class PluginModule {
 public:
  // Null, with the reason in *error, when the module cannot be loaded or
  // exports no PluginMain.
  static std::unique_ptr<PluginModule> Load(const std::string& path, std::string* error);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  PluginMainProc entry() const { return entry_; }
  // The loader's handle (HMODULE on Windows), which the host gives out as the
  // plug-in's module instance.
  void* native_handle() const { return native_; }
  const std::string& path() const { return path_; }

 private:
  PluginModule(void* loaded, PluginMainProc main_entry, std::string module_path)
      : native_(loaded), entry_(main_entry), path_(std::move(module_path)) {}

  void* native_;
  PluginMainProc entry_;
  std::string path_;
};
