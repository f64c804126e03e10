/*
 * Walks the text once: each step takes one unit or a whole surrogate pair, settles its code point,
 * then writes that as one to four bytes.
 */
#include "host/Utf8Text.h"

#include <cstdint>

std::string Utf8FromUtf16(const std::u16string& text) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra ++i keeps the low half
      // from being read again as an unpaired one.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      utf8 += char(code);
    } else if (code < 0x800) {
      utf8 += char(0xC0 | (code >> 6));
      utf8 += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += char(0xE0 | (code >> 12));
      utf8 += char(0x80 | ((code >> 6) & 0x3F));
      utf8 += char(0x80 | (code & 0x3F));
    } else {
      utf8 += char(0xF0 | (code >> 18));
      utf8 += char(0x80 | ((code >> 12) & 0x3F));
      utf8 += char(0x80 | ((code >> 6) & 0x3F));
      utf8 += char(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}
