/*
 * Builds its results by appending to a string, one input unit or surrogate pair at a time.
 * JsonString copies bytes from 0x20 up unchanged, apart from the quote and backslash, so UTF-16
 * names must pass through Utf8FromUtf16 first.
 */
#include "JsonText.h"

#include <cstdio>

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

std::string Utf8FromUtf16(const std::u16string& text) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D834 DD1E gives 0x10000 + 0xD000 + 0x11E = 0x1D11E.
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
      // U+20AC becomes E2 82 AC.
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
