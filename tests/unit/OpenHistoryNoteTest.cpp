/*
 * Checks FormatOpenTimeText, which writes a broken-down time as fixed-width text in the style of
 * asctime and refuses fields outside their range.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/OpenHistoryNote.h"

namespace {

// Takes the full year, while month and weekday count from 0 as in std::tm, with Sunday as 0.
std::tm Time(int year, int month, int day, int wday, int hour, int min, int sec) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month;
  t.tm_mday = day;
  t.tm_wday = wday;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  return t;
}

// The day is padded with a space, the newline counts as the last character, and second 60 is
// accepted as a leap second.
TEST(OpenTimeText, IsTheClassicTwentyFiveCharacterText) {
  char text[kOpenTimeTextLength + 1];
  ASSERT_TRUE(FormatOpenTimeText(Time(1980, 0, 2, 3, 2, 3, 55), text));
  EXPECT_STREQ(text, "Wed Jan  2 02:03:55 1980\n");
  ASSERT_TRUE(FormatOpenTimeText(Time(9999, 11, 31, 5, 23, 59, 60), text));
  EXPECT_STREQ(text, "Fri Dec 31 23:59:60 9999\n");
  ASSERT_TRUE(FormatOpenTimeText(Time(1000, 5, 10, 0, 0, 0, 0), text));
  EXPECT_STREQ(text, "Sun Jun 10 00:00:00 1000\n");
}

TEST(OpenTimeText, RefusesWhatWouldNotBeTwentyFiveCharacters) {
  // Year 10000 would make 26 characters and 999 only 24. Hour 24 or second 61 would fit the width,
  // so the values themselves are checked.
  const std::tm cases[] = {
      Time(10000, 0, 1, 1, 0, 0, 0), Time(999, 0, 1, 1, 0, 0, 0),   Time(-5, 0, 1, 1, 0, 0, 0),
      Time(2024, 12, 1, 1, 0, 0, 0), Time(2024, 0, 1, 7, 0, 0, 0),  Time(2024, 0, 0, 1, 0, 0, 0),
      Time(2024, 0, 1, 1, 24, 0, 0), Time(2024, 0, 1, 1, 0, 0, 61),
  };
  for (const std::tm& t : cases) {
    char text[kOpenTimeTextLength + 1];
    EXPECT_FALSE(FormatOpenTimeText(t, text))
        << "year " << t.tm_year + 1900 << " month " << t.tm_mon << " wday " << t.tm_wday;
  }
}

}  // namespace
