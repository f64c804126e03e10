/*
 * Converts between small decimal numbers and their text, with a digit count limiting both
 * directions.
 */
#include "plugin/NumberText.h"

int32_t NumberBoxDigits(int32_t maximum) {
  int32_t digits = 1;
  for (int32_t rest = maximum / 10; rest > 0; rest /= 10) ++digits;
  return digits < 3 ? 3 : digits;
}

int32_t ParseNumberText(const char* text, int32_t digits, int32_t minimum, int32_t maximum) {
  if (text == nullptr || text[0] == '\0') return -1;
  int32_t value = 0;
  for (int32_t i = 0; i < digits && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  // Text with no leading digit arrives here as 0, so it is refused only when 0 is out of bounds.
  if (value < minimum || value > maximum) return -1;
  return value;
}

std::string FormatNumberText(int32_t value, int32_t digits) {
  if (value < 0) return "0";
  int32_t modulus = 1;
  // Three digits give 1000: 1234 becomes "234", and 1005 becomes "5", without leading zeros.
  for (int32_t i = 0; i < digits; ++i) modulus *= 10;
  return std::to_string(value % modulus);
}
