/*
 * Converts between UTF-16 and UTF-8 in two flavours: text, where an unpaired surrogate becomes
 * U+FFFD, and names, where it is kept. Both encoders run the same loop, which joins surrogate
 * pairs before writing bytes. The two name decoders share one walk over the bytes and differ only
 * in where the units go. Because the decoder accepts encoded surrogates, any UTF-16 name survives
 * the trip to UTF-8 and back unchanged.
 */
#include "host/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(uint32_t code, std::string* utf8) {
  if (code < 0x80) {
    *utf8 += char(code);
  } else if (code < 0x800) {
    *utf8 += char(0xC0 | (code >> 6));
    *utf8 += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *utf8 += char(0xE0 | (code >> 12));
    *utf8 += char(0x80 | ((code >> 6) & 0x3F));
    *utf8 += char(0x80 | (code & 0x3F));
  } else {
    *utf8 += char(0xF0 | (code >> 18));
    *utf8 += char(0x80 | ((code >> 12) & 0x3F));
    *utf8 += char(0x80 | ((code >> 6) & 0x3F));
    *utf8 += char(0x80 | (code & 0x3F));
  }
}

// `keep_unpaired`: an unpaired surrogate is encoded as its own value rather
// than replaced.
std::string EncodeUtf8(std::u16string_view text, bool keep_unpaired) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (IsHighSurrogate(code) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Each half carries ten bits above the 0x10000 offset: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if ((IsHighSurrogate(code) || IsLowSurrogate(code)) && !keep_unpaired) {
      code = kReplacement;
    }
    AppendUtf8(code, &utf8);
  }
  return utf8;
}

// The code point that starts at `text[*at]`, `*at` moved past it; a byte
// that starts no well-formed sequence is U+FFFD and only itself. Encoded
// surrogates are taken as their values, as Utf8FromUtf16Name writes them.
uint32_t DecodeUtf8(const unsigned char* text, size_t size, size_t* at) {
  // The caller must ensure `*at` < `size`. Only the lead is consumed here, so after a failure
  // decoding resumes at the very next byte: E2 82 41 yields U+FFFD twice, then 'A'.
  const unsigned char lead = text[(*at)++];
  if (lead < 0x80) return lead;
  size_t length = 0;
  uint32_t code = 0;
  uint32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1, code = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2, code = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3, code = lead & 0x07, smallest = 0x10000;
  } else {
    return kReplacement;
  }
  if (size - *at < length) return kReplacement;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char next = text[*at + i];
    if ((next & 0xC0) != 0x80) return kReplacement;
    code = (code << 6) | (next & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800) and values past Unicode's end (F4
  // 90 80 80 is 0x110000).
  if (code < smallest || code > 0x10FFFF) return kReplacement;
  *at += length;
  return code;
}

// Calls `put` with each UTF-16 unit of `name`.
template <typename Put>
void DecodeName(const unsigned char* name, size_t size, Put put) {
  for (size_t at = 0; at < size;) {
    const uint32_t code = DecodeUtf8(name, size, &at);
    if (code >= 0x10000) {
      put(char16_t(0xD800 + ((code - 0x10000) >> 10)));
      put(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      put(char16_t(code));
    }
  }
}

}  // namespace

std::string Utf8FromUtf16(std::u16string_view text) { return EncodeUtf8(text, false); }

std::string Utf8FromUtf16Name(std::u16string_view name) { return EncodeUtf8(name, true); }

std::u16string Utf16FromUtf8Name(std::string_view name) {
  std::u16string utf16;
  DecodeName(reinterpret_cast<const unsigned char*>(name.data()), name.size(),
             [&utf16](char16_t unit) { utf16 += unit; });
  return utf16;
}

// `name` must end in a zero byte. On false, `out` may hold a partial name without a terminator.
bool Utf16FromUtf8Name(const char* name, char16_t* out, size_t capacity) {
  size_t count = 0;
  DecodeName(reinterpret_cast<const unsigned char*>(name), std::strlen(name), [&](char16_t unit) {
    // Counting goes on past the end of the buffer, so the check below sees the full length.
    if (count < capacity) out[count] = unit;
    ++count;
  });
  // Equality fails too, since the terminator needs a slot: a capacity of 4 takes at most three
  // units.
  if (count >= capacity) return false;
  out[count] = 0;
  return true;
}
