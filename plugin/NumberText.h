// The text of the dialog's small number boxes. The boxes show and read a few
// decimal digits; what a user types that is not a number in bounds reads as
// "no value", so the dialog keeps its setting.
#pragma once

#include <cstdint>
#include <string>

// How many characters a box reads and writes: three, or as many as its
// largest value needs (the frame box of an animation with 1000 or more frames
// carries four digits, so every frame can be reached by typing).
int32_t NumberBoxDigits(int32_t maximum);

// The value of a box's text, reading only its first `digits` characters:
// the leading decimal digits (none reads as 0). -1 for an empty text or a
// value outside minimum..maximum.
int32_t ParseNumberText(const char* text, int32_t digits, int32_t minimum, int32_t maximum);

// The text shown for a value: "0" for a negative one, else the decimal value
// cut to its last `digits` digits.
std::string FormatNumberText(int32_t value, int32_t digits);
