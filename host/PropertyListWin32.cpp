/*
 * Finds the "PIPL" resource by number in a loaded module and passes its bytes, with their size as
 * the parser's limit, to CheckFormatPropertyList. A missing or unloadable resource gives a reason
 * of its own before any parsing.
 */
#include <windows.h>

#include "host/PropertyList.h"

std::string CheckModulePropertyList(void* module) {
  HMODULE handle = static_cast<HMODULE>(module);
  HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(kPropertyListResourceId), "PIPL");
  if (found == nullptr) return "the module carries no property list (\"PIPL\" 16000)";
  // Resource memory belongs to the loaded image: nothing to release.
  HGLOBAL loaded = LoadResource(handle, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return "the module's property list cannot be loaded";
  return CheckFormatPropertyList(static_cast<const uint8_t*>(bytes), SizeofResource(handle, found),
                                 HostEntryPointKey());
}
