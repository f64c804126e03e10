/*
 * Runs pixel buffers through allocation, conversion to 8 bits, cropping, scaling and frame lists,
 * and checks sizes, samples and refusals. Each test declares a SaveTestHost before its first
 * buffer; no call receives it, yet its counters record the requests and the buffers still live.
 * Most tests therefore end by expecting a live count of zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/PixelBuffer.h"
#include "tests/unit/SaveTestHost.h"

namespace {

uint8_t* Bytes(const PixelBuffer& buffer) { return static_cast<uint8_t*>(buffer.data); }

// A one-row buffer of `depth` bits holding the given samples as RGB pixels.
template <typename Sample>
void FillRow(PixelBuffer* buffer, const std::vector<Sample>& samples, int32_t depth) {
  // Three samples make one pixel, so {v, v, v} gives a 1 x 1 image. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  ASSERT_TRUE(AllocatePixelBuffer(buffer, static_cast<int32_t>(samples.size() / 3), 1, 3, depth));
  std::memcpy(buffer->data, samples.data(), samples.size() * sizeof(Sample));
}

TEST(PixelBuffer, ConvertsSixteenAndThirtyTwoBitSamplesByTheHostRanges) {
  SaveTestHost host;
  struct Case {
    int32_t depth;
    double value;
    uint8_t expected;
  };
  // The 16-bit results match a division by 128 without remainder, capped at 255: 32640 gives 255,
  // 32639 gives 254, and 32768 would give 256. Floats are clamped to 0..1, then scaled by 255 and
  // rounded: 0.5 gives 127.5, hence 128. NaN has to end as 0.
  const Case cases[] = {
      {16, 32768, 255},
      {16, 32767, 255},
      {16, 32640, 255},
      {16, 32639, 254},
      {16, 128, 1},
      {16, 127, 0},
      {16, 0, 0},
      {32, 0.5, 128},
      {32, 1.0, 255},
      {32, 2.0, 255},
      {32, -0.5, 0},
      {32, 0.0, 0},
      {32, std::numeric_limits<double>::quiet_NaN(), 0},
      {32, 0.498, 127},  // 126.99 rounds to nearest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << "-bit " << c.value);
    PixelBuffer source{};
    if (c.depth == 16) {
      const uint16_t v = static_cast<uint16_t>(c.value);
      FillRow<uint16_t>(&source, {v, v, v}, 16);
    } else {
      const float v = static_cast<float>(c.value);
      FillRow<float>(&source, {v, v, v}, 32);
    }
    PixelBuffer converted{};
    ASSERT_TRUE(ConvertTo8Bit(&source, true, &converted));
    EXPECT_EQ(converted.channels, 4);
    EXPECT_EQ(converted.depth, 8);
    EXPECT_EQ(Bytes(converted)[0], c.expected);
    EXPECT_EQ(Bytes(converted)[3], 255);  // the added alpha is opaque
  }
  // The loop never calls FreePixelBuffer, so this holds only if its buffers give up their memory
  // by the time they leave scope.
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PixelBuffer, ConversionRefusesWhatItCannotDo) {
  SaveTestHost host;
  PixelBuffer rgba{};
  ASSERT_TRUE(AllocatePixelBuffer(&rgba, 2, 2, 4, 16));
  PixelBuffer out{};
  EXPECT_FALSE(ConvertTo8Bit(&rgba, true, &out));  // alpha added to four channels
  // Converting in place is refused, as is a null output.
  EXPECT_FALSE(ConvertTo8Bit(&rgba, false, &rgba));
  EXPECT_FALSE(ConvertTo8Bit(&rgba, false, nullptr));
  PixelBuffer empty{};
  EXPECT_FALSE(ConvertTo8Bit(&empty, false, &out));
  // The refusals left the source usable: it converts now, keeping its own four channels.
  EXPECT_TRUE(ConvertTo8Bit(&rgba, false, &out));
  EXPECT_EQ(out.channels, 4);
  FreePixelBuffer(&rgba);
  FreePixelBuffer(&out);
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PixelBuffer, AllocationReusesMatchingMemoryAndSetsTheHostLayout) {
  SaveTestHost host;
  PixelBuffer buffer{};
  ASSERT_TRUE(AllocatePixelBuffer(&buffer, 5, 3, 4, 16));
  // A pixel is 4 channels x 16 bits = 64 bits, and a row is 5 x 64 = 320 with no padding.
  EXPECT_EQ(buffer.colBits, 64);
  EXPECT_EQ(buffer.rowBits, 320);
  EXPECT_EQ(buffer.mode, plugInModeRGBColor);
  Bytes(buffer)[0] = 42;
  void* memory = buffer.data;
  // The same geometry keeps both the pointer and the old contents, so callers can't count on
  // cleared memory.
  ASSERT_TRUE(AllocatePixelBuffer(&buffer, 5, 3, 4, 16));
  EXPECT_EQ(buffer.data, memory);
  EXPECT_EQ(Bytes(buffer)[0], 42);
  ASSERT_TRUE(AllocatePixelBuffer(&buffer, 5, 3, 3, 16));  // other geometry: new memory
  // A count of two would mean the four-channel memory was left behind.
  EXPECT_EQ(host.live_buffers(), 1u);
  FreePixelBuffer(&buffer);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PixelBuffer, SizesBeyondTheHostsThirtyTwoBitsAreRefusedBeforeAsking) {
  SaveTestHost host;
  PixelBuffer buffer{};
  // 16384 x 16384 x 4 x 4 bytes is 2^32, which wraps to 0 in 32 bits.
  EXPECT_FALSE(AllocatePixelBuffer(&buffer, 16384, 16384, 4, 32));
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(host.buffer_requests(), 0);
  // These 64 bytes pass the size check, so here the refusal comes from the host.
  host.fail_buffer_ = true;
  EXPECT_FALSE(AllocatePixelBuffer(&buffer, 4, 4, 4, 8));
  EXPECT_EQ(buffer.data, nullptr);
}

TEST(PixelBuffer, CropAndScaleCopyTheRightPixels) {
  SaveTestHost host;
  PixelBuffer source{};
  ASSERT_TRUE(AllocatePixelBuffer(&source, 4, 3, 4, 8));
  // Set after allocation, which writes its own mode, so that the crop's mode can be seen to come
  // from the source.
  source.mode = 7;
  for (int i = 0; i < 4 * 3; ++i) std::memset(Bytes(source) + 4 * i, i, 4);  // pixel i = i

  PixelBuffer crop{};
  // The arguments are width, height, left, top. The first pixel is at row 1, column 1: 1 * 4 + 1 =
  // 5.
  ASSERT_TRUE(CropPixelBuffer(&source, &crop, 2, 2, 1, 1));
  EXPECT_EQ(crop.mode, 7);
  const uint8_t expected_crop[] = {5, 6, 9, 10};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Bytes(crop)[4 * i], expected_crop[i]) << i;

  PixelBuffer scaled{};
  ASSERT_TRUE(ScalePixelBuffer(&source, &scaled, 2, 2));
  // Coordinates truncate: output row 1 reads source row 3 / 2 = 1, giving 4 and 6.
  const uint8_t expected_scale[] = {0, 2, 4, 6};  // (x*4/2, y*3/2)
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Bytes(scaled)[4 * i], expected_scale[i]) << i;

  PixelBuffer out{};
  EXPECT_FALSE(CropPixelBuffer(&source, &out, 4, 1, 1, 0));  // past the right edge
  EXPECT_FALSE(CropPixelBuffer(&source, &out, 1, 3, 0, 1));  // past the bottom
  EXPECT_FALSE(CropPixelBuffer(&source, &out, 0, 1, 0, 0));
  // A 1 x 1 result would fit, so sharing source and output is what gets refused.
  EXPECT_FALSE(CropPixelBuffer(&source, &source, 1, 1, 0, 0));
  EXPECT_FALSE(ScalePixelBuffer(&source, &source, 1, 1));
  FreePixelBuffer(&source);
  FreePixelBuffer(&crop);
  FreePixelBuffer(&scaled);
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PixelBuffer, ShrinkingAFrameListReleasesTheDroppedFrames) {
  SaveTestHost host;
  FrameList frames;
  ResizeFrameList(&frames, 3);
  for (FrameBuffer& frame : frames) {
    EXPECT_EQ(frame.duration_ms, 0);
    ASSERT_TRUE(AllocatePixelBuffer(&frame.pixels, 2, 2, 4, 8));
  }
  // The two dropped frames must free their pixels; the first keeps its own.
  ResizeFrameList(&frames, 1);
  EXPECT_EQ(host.live_buffers(), 1u);
  ClearFrameList(&frames);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(host.live_buffers(), 0u);
}

}  // namespace
