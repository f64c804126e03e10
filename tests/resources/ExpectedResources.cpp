/*
 * Checks raw resource bytes against tables written out by hand. Both checks compare the total
 * size, decode the bytes, then walk the entries in table order, so a changed order fails like a
 * changed value. Decoding and the entry count are fatal checks, because the loops index the table
 * and the decoded list together. A fatal failure leaves only the checking function; its caller
 * goes on unless it looks for the failure.
 */
#include "tests/resources/ExpectedResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/PropertyList.h"
#include "tests/resources/ResourceDecoding.h"

namespace {

// The length is stated apart from the data, so a wrong size is reported as such; data has two hex
// digits per byte.
struct ExpectedProperty {
  const char* key;  // nullptr: the entry point, whose key names the processor
  uint32_t length;
  const char* data;  // hex, the whole stated length
};

// Four-character codes are little-endian numbers, so "kind" data '8BIF' reads
// "FIB8" in the file; extensions stay in reading order.
const ExpectedProperty kProperties[] = {
    {"kind", 4, "46494238"},
    {"name", 12, "084c756d6976616e65000000"},
    {"vers", 4, "00000100"},
    {"cmpt", 16, "000017004c756d6976616e6500000000"},
    {nullptr, 12, "506c7567696e4d61696e0000"},
    {"fxio", 4, "01000000"},
    {"hstm", 36,
     "00000000"
     "50626577"
     "6c6c756e"
     "803e"
     "546172766578204c756d6976616e6500"
     "000000000000"},
    {"mode", 4, "ffc00000"},
    {"enbl", 8, "7472756500000000"},
    {"ms32", 8, "ff3f0000ff3f0000"},
    {"mxsz", 4, "ff3fff3f"},
    {"mxch", 24,
     "0100180018001800180018001800180018001800"
     "18001800"},
    {"fmTC", 8, "504245574d494238"},
    {"RdTy", 8, "5042455720202020"},
    {"RdEx", 4, "57454250"},
    {"WrEx", 4, "57454250"},
    {"fftE", 4, "57454250"},
    {"fmtf", 4, "7c000000"},
    {"fmip", 4, "20000000"},
    {"fmsl", 4, "80000000"},
    {"slRO", 4, "01000000"},
};

// High half first, in lower case as in the table: byte 0x4d becomes "4d". Comparing text makes a
// mismatch readable.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Puts the first character in the highest byte: "8BIM" gives 0x3842494D. The text needs four
// characters, so short codes are padded as in "Fmt ". The uint8_t casts keep characters above 127
// from being sign-extended over the other bytes.
FourCharCode Code(const char* text) {
  return FourCharCode(uint8_t(text[0])) << 24 | FourCharCode(uint8_t(text[1])) << 16 |
         FourCharCode(uint8_t(text[2])) << 8 | FourCharCode(uint8_t(text[3]));
}

// One property of the terminology's class; code and type are four-character texts that go through
// Code.
struct ExpectedTerm {
  const char* name;
  const char* code;
  const char* type;
  const char* description;
};

const ExpectedTerm kTerms[] = {
    {"<Inheritance>", "c@#^", "Fmt ", "parent class format"},
    {"Quality", "wrtq", "long", "image quality after compression"},
    {"Compression", "wrtc", "long", "compression level"},
    {"Keep EXIF", "wrte", "bool", "keep EXIF metadata"},
    {"Keep XMP", "wrtx", "bool", "keep XMP metadata"},
    {"Keep Color Profile", "wrtp", "bool", "keep color profile"},
    {"Infinite Loop", "wrtl", "bool", "loop the animation forever"},
    {"Using POSIX I/O", "useP", "bool", "use POSIX file i/o"},
};

}  // namespace

// One table serves all processors, as the caller supplies the key that differs. The size adds up
// as 10 + 21 * 16 + 180 bytes of data = 526.
void ExpectPropertyListMatchesTable(const uint8_t* bytes, size_t size,
                                    FourCharCode entry_point_key) {
  // Header (10 bytes), 21 property headers (16 each), the stated lengths.
  EXPECT_EQ(size, 526u);
  // Fatal, because the next check reads ten bytes whatever the size.
  ASSERT_GE(size, 10u);
  // The count of 21 is stored with its low byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10),
            (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 21, 0, 0, 0}));
  std::vector<PluginProperty> properties;
  std::string error;
  ASSERT_TRUE(ParsePropertyList(bytes, size, &properties, &error)) << error;
  ASSERT_EQ(properties.size(), std::size(kProperties));
  for (size_t i = 0; i < properties.size(); ++i) {
    const ExpectedProperty& expected = kProperties[i];
    // The row without a key is the entry point and takes the caller's.
    const FourCharCode key = expected.key ? Code(expected.key) : entry_point_key;
    SCOPED_TRACE("property " + std::to_string(i + 1));
    EXPECT_EQ(properties[i].vendor, Code("8BIM"));
    EXPECT_EQ(properties[i].key, key);
    EXPECT_EQ(properties[i].id, 0u);
    EXPECT_EQ(properties[i].data.size(), expected.length);
    EXPECT_EQ(Hex(properties[i].data), expected.data);
  }
}

void ExpectTerminologyMatchesTable(const uint8_t* bytes, size_t size) {
  EXPECT_EQ(size, 453u);
  Terminology terminology;
  ASSERT_TRUE(DecodeTerminology(bytes, size, &terminology));
  EXPECT_EQ(terminology.format, 1);
  EXPECT_EQ(terminology.major_version, 1);
  EXPECT_EQ(terminology.minor_version, 0);
  EXPECT_EQ(terminology.language, 0);
  EXPECT_EQ(terminology.script, 0);
  // Must hold before suites[0] is read; the class count below guards classes[0] likewise.
  ASSERT_EQ(terminology.suites.size(), 1u);
  const TerminologySuite& suite = terminology.suites[0];
  EXPECT_EQ(suite.name, "Tarvex");
  EXPECT_EQ(suite.description, "WebP format plug-in");
  EXPECT_EQ(suite.code, Code("tRVX"));
  EXPECT_EQ(suite.level, 1);
  EXPECT_EQ(suite.version, 1);
  ASSERT_EQ(suite.classes.size(), 1u);
  const TerminologyClass& cls = suite.classes[0];
  EXPECT_EQ(cls.name, "Tarvex WebP format");
  EXPECT_EQ(cls.code, Code("webP"));
  EXPECT_EQ(cls.description, "webp format module");
  // The inheritance entry counts as a property, which makes eight.
  ASSERT_EQ(cls.properties.size(), std::size(kTerms));
  for (size_t i = 0; i < cls.properties.size(); ++i) {
    SCOPED_TRACE(kTerms[i].name);
    EXPECT_EQ(cls.properties[i].name, kTerms[i].name);
    EXPECT_EQ(cls.properties[i].code, Code(kTerms[i].code));
    EXPECT_EQ(cls.properties[i].type, Code(kTerms[i].type));
    EXPECT_EQ(cls.properties[i].description, kTerms[i].description);
    // All eight rows share these flags, so the table has no column for them.
    EXPECT_EQ(cls.properties[i].flags, 0x1000);
  }
}
