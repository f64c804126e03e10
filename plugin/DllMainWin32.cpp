// The module's load notification records the module instance for the dialogs.
// Every notification (process and thread, attach and detach) stores it; they
// all carry the same instance, so no notification needs telling apart.

#include <windows.h>

#include "plugin/ModuleInstance.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
  RecordModuleInstance(instance);
  return TRUE;
}
