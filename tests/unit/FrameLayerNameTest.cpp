#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/FrameLayerName.h"

namespace {

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Narrow(const unichar* units) {
  std::string text;
  for (; *units != 0; ++units) text += char(*units);
  return text;
}

// ParseFrameDuration on an ASCII text: the duration, or -1 when it fails.
int32_t Parse(const std::u16string& name) {
  int32_t out = 12345;
  const bool parsed = ParseFrameDuration(reinterpret_cast<const unichar*>(name.c_str()), &out);
  EXPECT_EQ(parsed, out >= 0) << "the answer and the duration disagree";
  return out;
}

struct ParseCase {
  const char* name;
  int32_t expected;
};

// The grammar: "(" digits "ms" ")" anywhere, either case, spaces anywhere in
// the group but between m and s, the last complete group winning, digits only
// while the value is at most 107374182.
const ParseCase kParseCases[] = {
    {"Frame 1 (100 ms)", 100},
    {"(100ms)", 100},
    {"( 1 0 0 MS )", 100},
    {"Frame 3 (100 Ms)", 100},
    {"(100 mS)", 100},
    {"(0 ms)", 0},
    {"(007 ms)", 7},
    {"Frame 1 (100 ms) copy (250 ms)", 250},
    {"Frame 1 (100 ms) (7", 100},
    {"Frame 1 (100 ms) (12 sec)", 100},
    {"((40 ms)", 40},
    {"(1(40 ms)", 40},
    {"(40 m(50 ms)", 50},
    {"(40 ms(50 ms)", 50},  // "(" where ")" was due drops the group and starts one
    {"(40 ms) (50 ms", 40},
    {"(1073741829 ms)", 1073741829},
    {"(1073741830 ms)", -1},  // a tenth digit after 107374183 abandons the group
    {"(99999999999 ms)", -1},
    {"(100 m s)", -1},
    {"(-5 ms)", -1},
    {"(ms)", -1},
    {"( ms)", -1},
    {"(12 sec)", -1},
    {"(12 ms", -1},
    {"12 ms)", -1},
    {"Frame 1", -1},
    {"", -1},
    {"(1\t2 ms)", -1},  // only U+0020 is a space
    {"(12 ms]", -1},
    {"(12m", -1},  // the name ends right after "m": the scan stops there
    {"(12 msec)", -1},
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class FrameDurationGrammar : public testing::TestWithParam<ParseCase> {};

TEST_P(FrameDurationGrammar, ReadsTheLastCompleteGroup) {
  EXPECT_EQ(Parse(Widen(GetParam().name)), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, FrameDurationGrammar, testing::ValuesIn(kParseCases));

TEST(FrameDurationGrammar, LooksAtTheFirst256UnitsOnly) {
  // A group ending at the last unit looked at counts; one reaching past it
  // does not.
  EXPECT_EQ(Parse(std::u16string(250, u'x') + u"(5 ms)"), 5);
  EXPECT_EQ(Parse(std::u16string(251, u'x') + u"(5 ms)"), -1);
  EXPECT_EQ(Parse(std::u16string(300, u'x') + u"(5 ms)"), -1);
  EXPECT_EQ(Parse(u"(5 ms)" + std::u16string(300, u'x')), 5);

  // 256 units and no terminator, "m" last: the unit check must not read on
  // (a sanitizer build sees the heap block end there).
  std::vector<unichar> unterminated(256, 'x');
  unterminated[253] = '(';
  unterminated[254] = '5';
  unterminated[255] = 'm';
  int32_t out = 0;
  EXPECT_FALSE(ParseFrameDuration(unterminated.data(), &out));
  EXPECT_EQ(out, -1);
}

TEST(FrameDurationGrammar, NullPointersFailWithoutTouchingTheOutput) {
  int32_t out = 77;
  EXPECT_FALSE(ParseFrameDuration(nullptr, &out));
  EXPECT_EQ(out, 77);
  const unichar name[] = {'(', '1', 'm', 's', ')', 0};
  EXPECT_FALSE(ParseFrameDuration(name, nullptr));
}

TEST(FrameLayerName, WritesTheNameWithItsTerminatorOrNothing) {
  struct {
    int32_t index;
    int32_t duration;
    const char* text;
  } const cases[] = {
      {0, 100, "Frame 1 (100 ms)"},
      {11, 0, "Frame 12 (0 ms)"},
      {-1, -5, "Frame 0 (-5 ms)"},
      {INT32_MAX, INT32_MIN, "Frame 2147483648 (-2147483648 ms)"},  // no wrap to -2147483648
      {INT32_MIN, INT32_MAX, "Frame -2147483647 (2147483647 ms)"},
  };
  for (const auto& c : cases) {
    const size_t units = std::string(c.text).size() + 1;
    std::vector<unichar> exact(units, 0xAAAA);
    FormatFrameLayerName(c.index, c.duration, exact.data(), units);
    EXPECT_EQ(Narrow(exact.data()), c.text);
    EXPECT_EQ(exact.back(), 0);

    std::vector<unichar> short_by_one(units, 0xAAAA);
    FormatFrameLayerName(c.index, c.duration, short_by_one.data(), units - 1);
    EXPECT_EQ(short_by_one, std::vector<unichar>(units, 0xAAAA)) << c.text;
  }
  FormatFrameLayerName(0, 100, nullptr, 256);  // no destination: nothing happens
}

// Every duration a frame can carry, with the layer numbers at both ends,
// comes back from its own name.
TEST(FrameLayerName, EveryGeneratedNameParsesBack) {
  std::vector<int32_t> durations;
  for (int32_t d = 0; d <= 100000; ++d) durations.push_back(d);
  for (int64_t d = 100000; d <= 1073741829; d += 7919) durations.push_back(int32_t(d));
  for (int32_t d = 1073741829 - 100000; d <= 1073741829; ++d) durations.push_back(d);
  for (int64_t d = 1; d < 1073741829; d *= 10) durations.push_back(int32_t(d - 1));
  unichar name[256];
  for (int32_t index : {0, 1, 4094, INT32_MAX}) {
    for (int32_t duration : durations) {
      FormatFrameLayerName(index, duration, name, 256);
      int32_t parsed = -1;
      ASSERT_TRUE(ParseFrameDuration(name, &parsed)) << Narrow(name);
      ASSERT_EQ(parsed, duration) << Narrow(name);
    }
  }
}

}  // namespace
