/*
 * Gives the module's instance pointer: the host's answer for a plugin reference if there is one,
 * otherwise the recorded pointer, null until RecordModuleInstance is called.
 */
#include "ModuleInstance.h"

#include "../common/HostSuites.h"

namespace {

void* recorded_instance = nullptr;

}  // namespace

void RecordModuleInstance(void* instance) { recorded_instance = instance; }

void* ModuleInstanceFor(SPPluginRef plugin_ref) {
  if (plugin_ref == nullptr) return recorded_instance;
  void* instance = nullptr;
  try {
    const SPAccessSuite3* access = AccessSuite();
    if (access->GetPluginInstance == nullptr ||
        access->GetPluginInstance(plugin_ref, &instance) != 0) {
      // A failed call may still have written to instance, so clearing it ensures the fallback
      // below.
      instance = nullptr;
    }
  } catch (const HostSuiteUnavailable&) {
    instance = nullptr;
  }
  return instance != nullptr ? instance : recorded_instance;
}
