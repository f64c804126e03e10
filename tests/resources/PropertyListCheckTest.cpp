// The simulated host refuses a module whose property list it cannot trust;
// each case breaks one thing in a good list.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/PropertyList.h"
#include "tests/resources/GeneratedResourceFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Offset of the data of the property stored with this key (characters as they
// appear in the file, reversed).
size_t DataOffset(const Bytes& list, const char* stored_key) {
  // The list opens with a 10-byte header; each property then has 16 header bytes, with its key at
  // 4 and its length at 12, before its data.
  size_t at = 10;
  while (at + 16 <= list.size()) {
    // Only the two low bytes of the little-endian length are read, which is enough for data
    // shorter than 65536 bytes.
    const uint32_t length = list[at + 12] | list[at + 13] << 8;
    if (std::memcmp(&list[at + 4], stored_key, 4) == 0) return at + 16;
    // Data is padded to a multiple of four: a length of 10 advances 16 + 12 = 28 bytes.
    at += 16 + (length + 3) / 4 * 4;
  }
  // A fatal assertion cannot be used in a function that returns a value, so the test is marked as
  // failed but goes on.
  ADD_FAILURE() << "no property " << stored_key;
  return 0;
}

// Overwrites in place without the terminating NUL, so the list keeps its size and the text must
// fit at that offset.
void Put(Bytes& list, size_t at, const char* text) { std::memcpy(&list[at], text, strlen(text)); }

struct BrokenList {
  const char* what;
  std::function<void(Bytes&)> mutate;
  const char* problem;  // part of the reason the host gives
};

// Byte 0 holds the version and bytes 6 to 9 the count, so 22 there is one more than the 21
// present. A data offset less 12 is where that property's key starts, 4 bytes into its 16-byte
// header.
const BrokenList kBrokenLists[] = {
    {"shorter than its header", [](Bytes& l) { l.resize(9); }, "shorter than its header"},
    {"version 2", [](Bytes& l) { l[0] = 2; }, "unknown version"},
    {"one property more than present", [](Bytes& l) { l[6] = 22; }, "property 22 runs past"},
    {"a count near 2^32", [](Bytes& l) { Put(l, 6, "\xff\xff\xff\xff"); }, "runs past"},
    {"last property cut short", [](Bytes& l) { l.pop_back(); }, "property 21 'slRO' runs past"},
    {"a length past the end", [](Bytes& l) { Put(l, 10 + 12, "\xff\xff\xff\x7f"); },
     "property 1 'kind' runs past"},
    {"a byte after the last property", [](Bytes& l) { l.push_back(0); }, "bytes follow"},
    {"kind a filter, not a format", [](Bytes& l) { Put(l, DataOffset(l, "dnik"), "FLB8"); },
     "not a file-format module"},
    {"no kind", [](Bytes& l) { Put(l, DataOffset(l, "dnik") - 12, "dniK"); },
     "not a file-format module"},
    {"no entry point for x86-64", [](Bytes& l) { Put(l, DataOffset(l, "4668") - 12, "46aw"); },
     "no entry point"},
    {"entry point named otherwise", [](Bytes& l) { Put(l, DataOffset(l, "4668"), "PluginMaix"); },
     "does not name PluginMain"},
    {"entry point without its NUL", [](Bytes& l) { Put(l, DataOffset(l, "4668"), "PluginMainXY"); },
     "does not name PluginMain"},
    {"read extension PNG", [](Bytes& l) { Put(l, DataOffset(l, "xEdR"), "PNG "); },
     "'RdEx' does not offer"},
    {"no write extension", [](Bytes& l) { Put(l, DataOffset(l, "xErW") - 12, "xErX"); },
     "'WrEx' does not offer"},
    {"filter extension missing", [](Bytes& l) { Put(l, DataOffset(l, "Etff"), "webp"); },
     "'fftE' does not offer"},
    {"cannot read", [](Bytes& l) { l[DataOffset(l, "ftmf")] &= ~0x20; }, "'fmtf'"},
    {"cannot write", [](Bytes& l) { l[DataOffset(l, "ftmf")] &= ~0x10; }, "'fmtf'"},
};

TEST(PropertyListCheck, RefusesEveryBrokenList) {
  const Bytes good = ReadGeneratedResource("x64", "PIPL");
  ASSERT_EQ(CheckFormatPropertyList(good.data(), good.size(), MakeFourCC("8664")), "");
  for (const BrokenList& c : kBrokenLists) {
    // A fresh copy for each case keeps one change from adding to the next.
    Bytes list = good;
    c.mutate(list);
    const std::string problem =
        CheckFormatPropertyList(list.data(), list.size(), MakeFourCC("8664"));
    // Looks for the expected reason, since a refusal on other grounds would hide a check that no
    // longer works.
    EXPECT_NE(problem.find(c.problem), std::string::npos)
        << c.what << ": the host said \"" << problem << "\"";
  }
}

TEST(PropertyListCheck, FindsTheExtensionAnywhereInItsList) {
  Bytes list = ReadGeneratedResource("x64", "PIPL");
  // Give 'RdEx' room for two extensions, "PNG " first: its stated length and
  // the following properties shift by four bytes.
  const size_t at = DataOffset(list, "xEdR");
  // The low byte of the length lies 4 bytes before the data. Going from 4 to 8 keeps a multiple of
  // four, so no padding is needed.
  list[at - 4] = 8;
  list.insert(list.begin() + at, {'P', 'N', 'G', ' '});
  EXPECT_EQ(CheckFormatPropertyList(list.data(), list.size(), MakeFourCC("8664")), "");
}

}  // namespace
