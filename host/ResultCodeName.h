// The names of the host's result codes, for messages such as
// "result -19 (readErr)".
#pragma once

#include <cstdint>

// The code's name, or "" for a code without one.
const char* ResultCodeName(int32_t code);
