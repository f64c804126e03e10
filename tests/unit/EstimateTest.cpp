// Estimate start: the encoded file's exact size when one waits, else a bound
// on the file from the document's size and the settings, taken in 64 bits.

#include <gtest/gtest.h>

#include <climits>

#include "core/EstimateSelectors.h"

namespace {

struct EstimateCase {
  const char* name;
  int32_t width;
  int32_t height;
  int16_t planes;
  int16_t plane_bytes;
  bool animation;
  int32_t layers;   // the document descriptor's count
  int32_t quality;  // 98 and above: lossless
  int32_t expected_max;
  bool descriptor = true;
  uint32_t layer_data = 0;           // the record's count of layers
  bool merged_transparency = false;  // the descriptor's merged image has a transparency channel
};

void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

// A lossy picture costs 1024 bytes for every 16 x 16 macroblock begun, and
// with alpha a byte a pixel and 1024 for its codes; a lossless one 4 bytes a
// pixel and 1024 for its codes. Each picture adds 200 for its headers.
const EstimateCase kCases[] = {
    {"LossyRoundsUpToMacroblocks", 100, 50, 3, 1, false, 1, 75, 7 * 4 * 1024 + 200},
    {"LossyOnMacroblocks", 112, 64, 3, 1, false, 1, 97, 7 * 4 * 1024 + 200},
    {"LossyWithAlphaAddsItsPlane", 100, 50, 4, 1, false, 1, 75, 7 * 4 * 1024 + 5000 + 1024 + 200},
    {"AThinLossyPictureCostsWholeMacroblocks", 300, 1, 3, 1, false, 1, 75, 19 * 1024 + 200},
    {"LosslessIsRawArgbWithItsCodes", 100, 50, 3, 1, false, 1, 98, 4 * 5000 + 1024 + 200},
    // The file is coded from 8-bit samples, whatever the document's depth.
    {"DeepSamplesCostNoMore", 100, 50, 4, 2, false, 1, 100, 4 * 5000 + 1024 + 200},
    {"PlaneBytesNotSetYet", 100, 50, 4, 0, false, 1, 100, 4 * 5000 + 1024 + 200},
    // Frames are gathered from their layers with transparency, whatever the
    // merged image's planes say.
    {"AnimationFramesCarryAlpha", 100, 50, 3, 1, true, 3, 75,
     3 * (7 * 4 * 1024 + 5000 + 1024 + 200)},
    {"LosslessAnimation", 100, 50, 3, 1, true, 3, 100, 3 * (4 * 5000 + 1024 + 200)},
    // A host may describe the merged image's transparency with three planes.
    {"TransparencyOnThreePlanesAddsTheAlphaPlane", 100, 50, 3, 1, false, 1, 75,
     7 * 4 * 1024 + 5000 + 1024 + 200, true, 0, true},
    // The host sets the record's count before write start, the descriptor
    // may lack it or be missing: the larger counts.
    {"AnimationOfTheRecordsLayersWithoutADescriptor", 100, 50, 3, 1, true, 0, 75,
     3 * (7 * 4 * 1024 + 5000 + 1024 + 200), false, 3},
    {"TheRecordsLargerCountCounts", 100, 50, 3, 1, true, 2, 100, 3 * (4 * 5000 + 1024 + 200), true,
     3},
    {"AnimationWithoutAnyCountIsTheMinimum", 100, 50, 3, 1, true, 0, 75, 20, false},
    {"AnimationOfNoLayersIsTheMinimum", 100, 50, 3, 1, true, 0, 75, 20},
    {"AnimationPastTheField", 4000, 4000, 4, 1, true, 4095, 75, INT32_MAX},
    {"OnePixelLossless", 1, 1, 3, 1, false, 1, 100, 4 + 1024 + 200},
    {"OnePixelLossyWithAlpha", 1, 1, 4, 1, false, 1, 75, 1024 + 1 + 1024 + 200},
    {"JustBelowTheField", 536870605, 1, 4, 1, false, 1, 100, INT32_MAX - 3},
    {"JustPastTheField", 536870606, 1, 4, 1, false, 1, 100, INT32_MAX},
    {"Past64Bits", INT32_MAX, INT32_MAX, INT16_MAX, INT16_MAX, true, INT32_MAX, 75, INT32_MAX},
    {"NegativeSizesCostOnlyTheHeaders", -100, 50, 3, 1, false, 1, 75, 200},
};

class EstimateStart : public testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateStart, BoundsTheFileByTheDocumentSize) {
  const EstimateCase& c = GetParam();
  PluginData data;
  InitializePluginData(&data);
  data.write_config.animation = c.animation;
  data.write_config.quality = c.quality;
  ReadImageDocumentDesc document{};
  document.layerCount = c.layers;
  ReadChannelDesc transparency{};
  transparency.channelType = ctTransparency;
  if (c.merged_transparency) document.mergedTransparency = &transparency;
  FormatRecord record{};
  record.layerData = c.layer_data;
  record.HostSupports32BitCoordinates = 1;
  record.imageSize32 = VPoint{c.height, c.width};
  record.planes = c.planes;
  record.planeBytes = c.plane_bytes;
  if (c.descriptor) record.documentInfo = &document;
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
    EXPECT_EQ(record.maxDataBytes, 21 * 1024 + 5376 + 1024 + 200 + c.metadata_bytes)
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
  EXPECT_EQ(record.maxDataBytes, 21 * 1024 + 5376 + 1024 + 200);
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
