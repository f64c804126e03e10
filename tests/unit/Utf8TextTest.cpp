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

// A name goes to UTF-8 and back unchanged, its unpaired surrogates too, each
// as the three bytes of its value.
TEST(Utf8FromUtf16Name, GivesBackEveryName) {
  const Utf8Case cases[] = {
      {"full-width", u"\uff46\uff4f\uff4f.webp", "\xef\xbd\x86\xef\xbd\x8f\xef\xbd\x8f.webp"},
      {"beyond the code page", u"\u03a9mega \u65e5\u672c", "\xce\xa9mega \xe6\x97\xa5\xe6\x9c\xac"},
      {"a pair", u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {"high surrogate alone", u"a\xd83dz", "a\xed\xa0\xbdz"},
      {"low surrogate alone", u"\xde00", "\xed\xb8\x80"},
      {"pair reversed", u"\xde00\xd83d", "\xed\xb8\x80\xed\xa0\xbd"},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(Utf8FromUtf16Name(c.utf16), c.utf8) << c.what;
    EXPECT_EQ(Utf16FromUtf8Name(c.utf8), c.utf16) << c.what;
    char16_t units[16];
    ASSERT_TRUE(Utf16FromUtf8Name(c.utf8.c_str(), units, 16)) << c.what;
    EXPECT_EQ(std::u16string(units), c.utf16) << c.what;
  }
}

// Bytes that are no UTF-8 become U+FFFD one by one; what follows them is read.
TEST(Utf16FromUtf8Name, ReplacesEachByteOfNoCharacter) {
  const Utf8Case cases[] = {
      {"a lone continuation", u"a\xfffdz", "a\x80z"},
      {"a lead without its continuation", u"\xfffdz", "\xe6z"},
      {"cut short at the end", u"a\xfffd\xfffd", "a\xe6\x97"},
      {"overlong", u"\xfffd\xfffd", "\xc0\xaf"},
      {"beyond U+10FFFF", u"\xfffd\xfffd\xfffd\xfffd", "\xf4\x90\x80\x80"},
      {"Latin-1", u"caf\xfffd", "caf\xe9"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(Utf16FromUtf8Name(c.utf8), c.utf16) << c.what;
}

TEST(Utf16FromUtf8Name, RefusesABufferTooSmallForTheTerminator) {
  char16_t units[3];
  EXPECT_TRUE(Utf16FromUtf8Name("ab", units, 3));
  EXPECT_FALSE(Utf16FromUtf8Name("abc", units, 3));
  EXPECT_FALSE(Utf16FromUtf8Name("\xf0\x9f\x98\x80z", units, 3));
}

}  // namespace
