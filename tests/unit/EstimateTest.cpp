// Estimate start: the encoded file's exact size when one waits, else a bound
// from the document, taken in 64 bits.

#include <gtest/gtest.h>

#include <climits>

#include "common/EstimateSelectors.h"

namespace {

struct EstimateCase {
  const char* name;
  int32_t width;
  int32_t height;
  int16_t planes;
  int16_t plane_bytes;
  bool animation;
  int32_t layers;
  int32_t quality;  // 98 and above: lossless
  int32_t expected_max;
};

void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

// A lossy picture counts its size rounded up to whole 16 x 16 macroblocks; a
// lossless one its size and 1024 bytes for its entropy codes. Each adds 200
// for the headers.
const EstimateCase kCases[] = {
    {"LossyRoundsUpToMacroblocks", 100, 50, 4, 1, false, 3, 75, 4 * 1 * 64 * 112 + 200},
    {"LossyOnMacroblocks", 112, 64, 4, 1, false, 3, 97, 4 * 1 * 64 * 112 + 200},
    {"Lossless", 100, 50, 4, 1, false, 3, 98, 4 * 1 * 50 * 100 + 200 + 1024},
    {"AThinLossyPictureCostsWholeMacroblocks", 300, 1, 4, 1, false, 1, 75, 4 * 16 * 304 + 200},
    {"AnimationTimesLayers", 100, 50, 4, 1, true, 3, 100, 3 * (4 * 1 * 50 * 100 + 200 + 1024)},
    {"AnimationPastTheField", 4000, 4000, 4, 1, true, 4095, 75, INT32_MAX},
    {"OnePixel", 1, 1, 1, 1, false, 1, 100, 1 + 200 + 1024},
    {"OneByteTooMany", INT32_MAX - 1223, 1, 1, 1, false, 1, 100, INT32_MAX},
    {"OneByteBelowTheField", INT32_MAX - 1225, 1, 1, 1, false, 1, 100, INT32_MAX - 1},
    {"LossyPastTheFieldOnlyByTheRounding", 1 << 27, 1, 1, 1, false, 1, 75, INT32_MAX},
    {"Past64Bits", INT32_MAX, INT32_MAX, INT16_MAX, INT16_MAX, true, INT32_MAX, 75, INT32_MAX},
    {"NegativePlanesDescribeNothing", 100, 50, -4, 1, false, 1, 75, 200},
    // No host sets planeBytes before write start: the file's samples are
    // the 8-bit ones it is written from.
    {"PlaneBytesNotSetYet", 112, 48, 4, 0, false, 1, 75, 4 * 1 * 48 * 112 + 200},
    {"PlaneBytesNotSetYetAsAnAnimation", 112, 48, 3, 0, true, 3, 75, 3 * (3 * 48 * 112 + 200)},
};

class EstimateStart : public testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateStart, BoundsTheFileByTheDocumentSize) {
  const EstimateCase& c = GetParam();
  PluginData data;
  InitializePluginData(&data);
  data.write_config.animation = c.animation;
  data.write_config.quality = c.quality;
  FormatRecord record{};
  record.HostSupports32BitCoordinates = 1;
  record.imageSize32 = VPoint{c.height, c.width};
  record.planes = c.planes;
  record.planeBytes = c.plane_bytes;
  record.layerData = c.layers;
  int marker = 0;
  record.data = &marker;
  int16_t result = 0;
  HandleEstimateStart(&record, &data, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(record.minDataBytes, 20);
  EXPECT_EQ(record.maxDataBytes, c.expected_max);
  EXPECT_EQ(record.data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Documents, EstimateStart, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each kept payload adds its chunk (header, bytes, padding to even) and the
// file gets the extended header; metadata that is not kept adds nothing.
TEST(EstimateStart, KeptMetadataCountsWithItsChunkHeadersAndTheExtendedHeader) {
  PluginData data;
  InitializePluginData(&data);
  uint8_t bytes[9] = {};
  data.metadata[kExifSlot].payload = WebPData{bytes, 9};
  data.metadata[kXmpSlot].payload = WebPData{bytes, 4};
  data.metadata[kIccSlot].payload = WebPData{bytes, 6};
  struct Case {
    bool exif, xmp, icc;
    int32_t metadata_bytes;
  };
  for (const Case& c :
       {Case{false, false, false, 0}, Case{true, false, false, 8 + 10 + 18},
        Case{true, true, false, 8 + 10 + 8 + 4 + 18}, Case{false, false, true, 8 + 6 + 18}}) {
    data.write_config.keep_exif = c.exif;
    data.write_config.keep_xmp = c.xmp;
    data.write_config.keep_color_profile = c.icc;
    FormatRecord record{};
    record.HostSupports32BitCoordinates = 1;
    record.imageSize32 = VPoint{48, 112};
    record.planes = 4;
    int16_t result = 0;
    HandleEstimateStart(&record, &data, &result);
    EXPECT_EQ(record.maxDataBytes, 4 * 48 * 112 + 200 + c.metadata_bytes)
        << c.exif << c.xmp << c.icc;
  }
  for (MetadataSlot& slot : data.metadata) slot.payload = WebPData{nullptr, 0};
}

TEST(EstimateStart, WithoutThirtyTwoBitCoordinatesTheSixteenBitSizeCounts) {
  PluginData data;
  InitializePluginData(&data);
  FormatRecord record{};
  record.imageSize = Point{48, 112};
  record.imageSize32 = VPoint{5000, 10000};
  record.planes = 4;
  record.planeBytes = 1;
  int16_t result = 0;
  HandleEstimateStart(&record, &data, &result);
  EXPECT_EQ(record.maxDataBytes, 4 * 48 * 112 + 200);
}

TEST(EstimateStart, AWaitingEncodedFileGivesItsExactSize) {
  PluginData data;
  InitializePluginData(&data);
  uint8_t byte = 0;
  FormatRecord record{};
  record.imageSize32 = VPoint{5000, 10000};
  record.planes = 4;
  record.planeBytes = 1;
  for (const auto& [size, expected] :
       {std::pair<size_t, int32_t>{1234, 1234}, {0x7FFFFFFF, INT32_MAX}, {0xC0000000, INT32_MAX}}) {
    data.encoded = WebPData{&byte, size};
    int16_t result = 0;
    HandleEstimateStart(&record, &data, &result);
    EXPECT_EQ(record.minDataBytes, expected);
    EXPECT_EQ(record.maxDataBytes, expected);
  }
}

}  // namespace
