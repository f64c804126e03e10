/*
 * Pins down the strings a dialog shows and the numbers it reads back: byte sizes, durations, the
 * settings label and number boxes. A box's upper bound gives its digit count, which then limits
 * both parsing and formatting.
 */
#include <gtest/gtest.h>

#include "plugin/NumberText.h"
#include "plugin/PreviewText.h"

TEST(DialogText, FormatByteSize) {
  // Truncation keeps 1048575 at 1023.9 KB, so 1024.0 KB never appears before the switch to MB.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1535, "1.4 KB"},  // the digit is truncated, not rounded
      {12700, "12.4 KB"},
      {1047552, "1023.0 KB"},
      {1048575, "1023.9 KB"},
      {1048576, "1.0 MB"},
      {5u * 1048576 + 943718, "5.8 MB"},  // 0.89999... MB
      {5u * 1048576 + 943719, "5.9 MB"},
      {uint64_t{5000} * 1048576, "5000.0 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatByteSize(bytes), text) << bytes;
  EXPECT_EQ(PreviewSizeCaption(12700), "Preview: 12.4 KB");
  EXPECT_EQ(DurationText(40), "40 ms");
  EXPECT_EQ(DurationText(-5), "-5 ms");
}

TEST(DialogText, SettingsLabelPutsEightBitInFrontOfAnimated) {
  EXPECT_EQ(SettingsLabel(false, false), "WebP settings:");
  EXPECT_EQ(SettingsLabel(true, false), "Animated WebP settings:");
  EXPECT_EQ(SettingsLabel(false, true), "8-bit WebP settings:");
  EXPECT_EQ(SettingsLabel(true, true), "8-bit Animated WebP settings:");
}

TEST(DialogText, QualityBoxReadsAtMostThreeLeadingDigitsWithinItsBounds) {
  const int32_t digits = NumberBoxDigits(100);
  ASSERT_EQ(digits, 3);
  // The text is cut to three digits before the range check: "1000" becomes 100 and passes, "1234"
  // becomes 123 and gives -1. Empty text also gives -1, unlike text without digits.
  const std::pair<const char*, int32_t> cases[] = {
      {"abc", 0},  // no leading digit reads as 0
      {"75x", 75}, {"1000", 100}, {"1234", -1}, {"101", -1}, {"", -1},
      {"0", 0},    {"100", 100},  {"007", 7},   {"5 6", 5},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseNumberText(text, digits, 0, 100), value) << '"' << text << '"';
  }
}

TEST(DialogText, FrameBoxOfALongAnimationCarriesFourDigits) {
  // Three digits is the minimum, even for a bound of 1.
  EXPECT_EQ(NumberBoxDigits(1), 3);
  EXPECT_EQ(NumberBoxDigits(999), 3);
  EXPECT_EQ(NumberBoxDigits(1000), 4);
  EXPECT_EQ(NumberBoxDigits(4096), 4);
  EXPECT_EQ(ParseNumberText("1234", 4, 1, 4096), 1234);
  // Out of range gives -1 at either end, not the nearest bound.
  EXPECT_EQ(ParseNumberText("0", 4, 1, 12), -1);
  EXPECT_EQ(ParseNumberText("13", 4, 1, 12), -1);
}

TEST(DialogText, FormatNumberText) {
  EXPECT_EQ(FormatNumberText(-3, 3), "0");
  EXPECT_EQ(FormatNumberText(0, 3), "0");
  EXPECT_EQ(FormatNumberText(75, 3), "75");
  // Too long a number keeps its last digits, whereas parsing keeps the first.
  EXPECT_EQ(FormatNumberText(1234, 3), "234");
  EXPECT_EQ(FormatNumberText(1234, 4), "1234");
}
