/*
 * Reads the property list and terminology that the build wrote for x64 and arm64 and checks them
 * from three sides: against the expected tables, against each other byte for byte, and through the
 * simulated host's own check. Each test reads the files anew, so the tests share no state. The
 * entry point key ties a property list to its processor, so it is the value that varies between
 * the cases.
 */
#include <gtest/gtest.h>

#include "host/PropertyList.h"
#include "tests/resources/ExpectedResources.h"
#include "tests/resources/GeneratedResourceFiles.h"

namespace {

struct ProcessorCase {
  const char* processor;
  FourCharCode entry_point_key;
};

const ProcessorCase kProcessors[] = {
    {"x64", MakeFourCC("8664")},
    {"arm64", MakeFourCC("wa64")},
};

TEST(GeneratedResources, EachProcessorsListsMatchTheTables) {
  for (const ProcessorCase& c : kProcessors) {
    SCOPED_TRACE(c.processor);
    const std::vector<uint8_t> pipl = ReadGeneratedResource(c.processor, "PIPL");
    ExpectPropertyListMatchesTable(pipl.data(), pipl.size(), c.entry_point_key);
    const std::vector<uint8_t> aete = ReadGeneratedResource(c.processor, "AETE");
    ExpectTerminologyMatchesTable(aete.data(), aete.size());
  }
}

TEST(GeneratedResources, ProcessorsDifferOnlyInTheEntryPointKey) {
  const std::vector<uint8_t> x86 = ReadGeneratedResource("x64", "PIPL");
  const std::vector<uint8_t> arm = ReadGeneratedResource("arm64", "PIPL");
  ASSERT_EQ(x86.size(), arm.size());
  // An unreadable file comes back empty, so two missing files would have equal sizes and seem to
  // agree without this.
  ASSERT_FALSE(x86.empty());
  // The key of property 5 sits after the header (10 bytes), four properties
  // of 16 header bytes and 4 + 12 + 4 + 16 data bytes, and the vendor code.
  constexpr size_t kKeyOffset = 10 + 4 * 16 + 36 + 4;
  // kKeyOffset comes to 114, so bytes 114 to 117 are skipped; the size check above keeps arm[i] in
  // range.
  for (size_t i = 0; i < x86.size(); ++i) {
    if (i >= kKeyOffset && i < kKeyOffset + 4) continue;
    ASSERT_EQ(x86[i], arm[i]) << "at byte " << i;
  }
  // Stored little-endian: '8664' reads "4668", 'wa64' reads "46aw".
  EXPECT_EQ(std::string(x86.begin() + kKeyOffset, x86.begin() + kKeyOffset + 4), "4668");
  EXPECT_EQ(std::string(arm.begin() + kKeyOffset, arm.begin() + kKeyOffset + 4), "46aw");
  EXPECT_EQ(ReadGeneratedResource("x64", "AETE"), ReadGeneratedResource("arm64", "AETE"));
}

TEST(GeneratedResources, EachListPassesTheHostCheckOnlyOnItsOwnProcessor) {
  const std::vector<uint8_t> x86 = ReadGeneratedResource("x64", "PIPL");
  const std::vector<uint8_t> arm = ReadGeneratedResource("arm64", "PIPL");
  EXPECT_EQ(CheckFormatPropertyList(x86.data(), x86.size(), MakeFourCC("8664")), "");
  EXPECT_EQ(CheckFormatPropertyList(arm.data(), arm.size(), MakeFourCC("wa64")), "");
  // An empty string means accepted, so a list offered with the other processor's key must yield
  // some reason.
  EXPECT_NE(CheckFormatPropertyList(x86.data(), x86.size(), MakeFourCC("wa64")), "");
  EXPECT_NE(CheckFormatPropertyList(arm.data(), arm.size(), MakeFourCC("8664")), "");
}

}  // namespace
