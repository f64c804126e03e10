// What the module's property list and terminology must hold, written out
// byte for byte, and gtest checks that compare resource bytes with them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/HostInterface.h"

// The 21 properties in order, each with its stated length and data.
void ExpectPropertyListMatchesTable(const uint8_t* bytes, size_t size,
                                    FourCharCode entry_point_key);

// The 453-byte terminology: one suite, one class, eight properties.
void ExpectTerminologyMatchesTable(const uint8_t* bytes, size_t size);
