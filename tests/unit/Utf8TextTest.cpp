#include <gtest/gtest.h>

#include "host/Utf8Text.h"

namespace {

struct Utf8Case {
  const char* what;
  std::u16string utf16;
  std::string utf8;
};

// Every unit is accounted for: a pair becomes one four-byte character, each
// unpaired surrogate one U+FFFD (EF BF BD), and what follows is kept.
TEST(Utf8FromUtf16, EncodesEveryUnitAndReplacesUnpairedSurrogates) {
  const Utf8Case cases[] = {
      {"ASCII", u"Frame 1 (100 ms)", "Frame 1 (100 ms)"},
      {"two and three bytes", u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
      {"last of each length", u"\u007f\u07ff\uffff", "\x7f\xdf\xbf\xef\xbf\xbf"},
      {"a pair", u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {"high surrogate last", u"a\xd83d", "a\xef\xbf\xbd"},
      {"high surrogate before text", u"\xd83dz", "\xef\xbf\xbdz"},
      {"low surrogate alone", u"\xde00z", "\xef\xbf\xbdz"},
      {"pair reversed", u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"high before a pair", u"\xd800\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8) << c.what;
  }
}

}  // namespace
