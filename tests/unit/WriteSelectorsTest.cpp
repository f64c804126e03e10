/*
 * Checks how write start sets up the transfer of pixels from the host: WriteStart fills in the
 * rectangles, row bytes, plane map and buffer of the FormatRecord, or refuses with an error.
 * SaveTestHost counts the buffers, and WriteLayerContinue gives back the one that a successful
 * WriteStart left in the record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/WriteSelectors.h"
#include "tests/unit/SaveTestHost.h"

namespace {

// Write start with a file already waiting (as the dialog's preview leaves
// one), so that only the data-transfer request is exercised.
class WriteStartTransfer : public testing::Test {
 protected:
  void SetUp() override {
    InitializePluginData(&data_);
    data_.encoded.bytes = static_cast<uint8_t*>(WebPMalloc(16));
    data_.encoded.size = 16;
  }
  void TearDown() override { ReleaseWebPData(&data_.encoded); }

  SaveTestHost host_;
  PluginData data_;
  FormatRecord record_{};
};

TEST_F(WriteStartTransfer, ABlockPastTheHostsThirtyTwoBitSizeIsRefusedBeforeAsking) {
  record_.HostSupports32BitCoordinates = 1;
  record_.imageSize32 = VPoint{16383, 16383};
  // Four planes would still fit: 16 x 16383 x 16383 is 4294443024, just below 2^32.
  record_.planes = 5;  // 5 x 4 bytes x 16383 x 16383 passes 2^32
  record_.depth = 32;
  int16_t result = 0;
  WriteStart(&record_, &data_, &result);
  EXPECT_EQ(result, memFullErr);
  EXPECT_EQ(record_.data, nullptr);
  EXPECT_EQ(host_.buffer_requests(), 0);
}

TEST_F(WriteStartTransfer, AHostWithoutThirtyTwoBitCoordinatesGetsTheSixteenBitFields) {
  record_.HostSupports32BitCoordinates = 0;
  record_.imageSize = Point{30, 40};
  record_.imageSize32 = VPoint{999, 999};  // not the host's: ignored
  record_.planes = 4;
  record_.depth = 8;
  int16_t result = 0;
  WriteStart(&record_, &data_, &result);
  ASSERT_EQ(result, 0);
  // 40 pixels x 4 planes x 1 byte; Point holds the vertical value first, so 40 is the width.
  EXPECT_EQ(record_.rowBytes, 160);
  EXPECT_EQ(record_.theRect.bottom, 30);
  EXPECT_EQ(record_.theRect.right, 40);
  EXPECT_EQ(record_.theRect32.bottom, 30);
  EXPECT_EQ(record_.theRect32.right, 40);
  // The first and third planes change places; the fourth stays last.
  const int16_t plane_map[4] = {2, 1, 0, 3};
  EXPECT_EQ(std::memcmp(record_.planeMap, plane_map, sizeof plane_map), 0);
  EXPECT_NE(record_.data, nullptr);
  EXPECT_EQ(host_.live_buffers(), 1u);
  WriteLayerContinue(&record_, &data_, &result);
  EXPECT_EQ(record_.data, nullptr);
  EXPECT_EQ(host_.live_buffers(), 0u);
}

}  // namespace
