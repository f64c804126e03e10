#include "plugin/ModuleInstance.h"

#include "core/HostSuites.h"

namespace {

void* recorded_instance = nullptr;

// The host's answer: the access record of the plug-in reference, then the
// platform access information behind it, whose default access is the
// module instance.
void* InstanceFromHost(SPPluginRef plugin_ref) {
  const SPAccessSuite* access = AccessSuite();
  if (access->GetPluginAccess == nullptr || access->GetAccessInfo == nullptr) return nullptr;
  SPAccessRef access_ref = nullptr;
  if (access->GetPluginAccess(plugin_ref, &access_ref) != 0 || access_ref == nullptr) {
    return nullptr;
  }
  SPPlatformAccessInfo info = {};
  if (access->GetAccessInfo(access_ref, &info) != 0) return nullptr;
  return info.defaultAccess;
}

}  // namespace

void RecordModuleInstance(void* instance) { recorded_instance = instance; }

void* ModuleInstanceFor(SPPluginRef plugin_ref) {
  if (plugin_ref == nullptr) return recorded_instance;
  void* instance = nullptr;
  try {
    instance = InstanceFromHost(plugin_ref);
  } catch (const HostSuiteUnavailable&) {
    instance = nullptr;
  }
  return instance != nullptr ? instance : recorded_instance;
}
