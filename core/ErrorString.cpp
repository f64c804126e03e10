/*
 * Stores a C string as a length byte, the characters and a closing zero.
 */
#include "core/ErrorString.h"

#include <cstring>

void ReportErrorString(FormatRecord* record, const char* text) {
  if (record->errorString == nullptr || text == nullptr) return;
  const size_t length = std::strlen(text);
  // At 254 characters the three parts take 1 + 254 + 1 = 256 bytes.
  if (length >= 255) return;
  unsigned char* pascal = *record->errorString;
  pascal[0] = static_cast<unsigned char>(length);
  std::memcpy(pascal + 1, text, length);
  pascal[length + 1] = 0;
}
