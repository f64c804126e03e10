// The property list ("PIPL" 16000) through which the host finds a format
// module before its first call: what kind of module it is, which function to
// call on this processor, which extension it serves and what it can do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interface/HostInterface.h"

constexpr int kPropertyListResourceId = 16000;

struct PluginProperty {
  FourCharCode vendor;
  FourCharCode key;
  uint32_t id;
  std::vector<uint8_t> data;  // the length the list states, without padding
};

// Splits a property list into its properties. False, with the reason in
// *error, when the header is wrong, a property runs past the end (its data
// padded to a multiple of 4), or bytes follow the last property.
bool ParsePropertyList(const uint8_t* bytes, size_t size, std::vector<PluginProperty>* properties,
                       std::string* error);

// Checks a format module's list as the host reads it: kind '8BIF', an entry
// point for `entry_point_key` naming PluginMain, "WEBP" among the read, write
// and filter extensions, and format flags that allow reading and writing.
// Returns the empty text when the module may be called, else why not.
std::string CheckFormatPropertyList(const uint8_t* bytes, size_t size,
                                    FourCharCode entry_point_key);

// The entry-point key of the processor the host runs on: '8664' on x86-64,
// 'wa64' on ARM64.
FourCharCode HostEntryPointKey();

// Reads the "PIPL" resource of a loaded module (an HMODULE) and checks it with
// CheckFormatPropertyList for this processor. Windows only: a shared library
// of the native build carries no resources.
std::string CheckModulePropertyList(void* module);
