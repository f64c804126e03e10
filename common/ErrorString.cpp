/*
 * Writes the message into the host's Pascal string buffer.
 */
#include "ErrorString.h"

#include <cstring>

void ReportErrorString(FormatRecord* record, const char* text) {
  if (record->errorString == nullptr || text == nullptr) return;
  const size_t length = std::strlen(text);
  // 254 characters, the length byte and the closing zero fill all 256 bytes.
  if (length >= 255) return;
  record->errorString[0] = static_cast<uint8_t>(length);
  std::memcpy(record->errorString + 1, text, length);
  record->errorString[length + 1] = 0;
}
