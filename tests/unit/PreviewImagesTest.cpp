/*
 * Checks the images shown in the options dialog's preview. ComputePreview encodes the gathered
 * frames into a complete WebP file and decodes that file again, and ReduceForOverview then makes
 * small copies of frames that do not fit the preview area. Settings are lossless, so decoded
 * pixels can be compared exactly with the source. The tests own the encoded data and both frame
 * lists, and release them before they check that the host has no live buffers left.
 */
#include <gtest/gtest.h>
#include <webp/mux.h>

#include <cstring>
#include <string>

#include "common/LumivaneEncodeUtils.h"
#include "common/MetadataExport.h"
#include "tests/unit/SaveTestHost.h"
#include "win/PreviewImages.h"

namespace {

// A gathered frame: blue, green, red, alpha bytes, every pixel distinct.
void FillFrame(PixelBuffer* buffer, int32_t width, int32_t height, int seed) {
  ASSERT_TRUE(AllocatePixelBuffer(buffer, width, height, 4, 8));
  uint8_t* p = static_cast<uint8_t*>(buffer->data);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, p += 4) {
      // The colour values wrap at 256 in wide images; the seed shifts blue and green so that
      // frames of equal size differ.
      p[0] = static_cast<uint8_t>(x * 9 + seed);
      p[1] = static_cast<uint8_t>(y * 5 + seed);
      p[2] = static_cast<uint8_t>(x + y);
      // Every third column is opaque and the others have alpha 100 plus the row, which stays above
      // zero at the sizes used here. That matters because a lossless WebP encoder may change the
      // colour under fully transparent pixels, and the exact comparison would then fail.
      p[3] = static_cast<uint8_t>(x % 3 == 0 ? 255 : 100 + y);
    }
  }
}

// Lossless settings, so that what comes back equals what went in.
WriteConfig Lossless(bool animation) {
  WriteConfig settings;
  settings.quality = 100;
  settings.animation = animation;
  // Without this the EXIF slot would not be expected in the file; tests with empty slots are
  // unaffected.
  settings.keep_exif = true;
  return settings;
}

// Owns a set of tagged metadata slots for one test and frees their payloads on destruction. At
// most the EXIF slot is filled.
struct Slots {
  MetadataSlot slots[kMetadataSlotCount] = {};
  explicit Slots(const std::string& exif) {
    SetMetadataTags(slots);
    if (exif.empty()) return;
    slots[kExifSlot].payload.bytes = static_cast<uint8_t*>(WebPMalloc(exif.size()));
    std::memcpy(const_cast<uint8_t*>(slots[kExifSlot].payload.bytes), exif.data(), exif.size());
    slots[kExifSlot].payload.size = exif.size();
  }
  ~Slots() { ClearMetadataSlots(slots); }
};

bool HasChunk(const WebPData& file, const char* fourcc) {
  // The zero asks the mux not to copy the file, so the file's bytes must stay valid until the mux
  // is deleted. Data that cannot be parsed gives a null mux, which counts as the chunk not being
  // there; WebPMuxDelete accepts null.
  WebPMux* mux = WebPMuxCreate(&file, 0);
  WebPData chunk = {};
  const bool found = mux != nullptr && WebPMuxGetChunk(mux, fourcc, &chunk) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  return found;
}

// The decoded preview is red, green, blue, alpha; the document blue first.
void ExpectSamePixels(const PixelBuffer& document, const PixelBuffer& decoded) {
  ASSERT_EQ(decoded.width, document.width);
  ASSERT_EQ(decoded.height, document.height);
  ASSERT_EQ(decoded.channels, 4);
  const uint8_t* d = static_cast<const uint8_t*>(document.data);
  const uint8_t* p = static_cast<const uint8_t*>(decoded.data);
  const size_t count = static_cast<size_t>(document.width) * document.height;
  size_t mismatches = 0;
  // Counts the differing pixels and checks the sum once, so that a wrong image gives one failure
  // instead of one per pixel.
  for (size_t i = 0; i < count; ++i, d += 4, p += 4) {
    if (p[0] != d[2] || p[1] != d[1] || p[2] != d[0] || p[3] != d[3]) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace

TEST(PreviewImages, StillPreviewIsTheWholeFileWithMetadataDecodedBack) {
  SaveTestHost host;
  // The length is given because the text contains zero bytes, at the first of which a plain C
  // string would end.
  Slots metadata(std::string("Exif\0\0MM", 8));
  FrameList frames;
  ResizeFrameList(&frames, 1);
  FillFrame(&frames[0].pixels, 40, 30, 0);
  WebPData encoded = {};
  FrameList decoded;
  ASSERT_TRUE(ComputePreview(&frames, Lossless(false), metadata.slots, &encoded, &decoded));
  EXPECT_TRUE(HasChunk(encoded, "EXIF"));
  ASSERT_EQ(decoded.size(), 1u);
  ExpectSamePixels(frames[0].pixels, decoded[0].pixels);

  // The same file as the write path makes from the same pixels and settings.
  WebPData written = {};
  ASSERT_TRUE(EncodeStill(frames[0].pixels, Lossless(false), &written));
  ASSERT_TRUE(AddMetadataChunks(Lossless(false), metadata.slots, &written));
  ASSERT_EQ(written.size, encoded.size);
  EXPECT_EQ(std::memcmp(written.bytes, encoded.bytes, encoded.size), 0);

  ReleaseWebPData(&written);
  ReleaseWebPData(&encoded);
  ClearFrameList(&decoded);
  ClearFrameList(&frames);
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PreviewImages, AnimationPreviewHasEveryFrameWithItsDuration) {
  SaveTestHost host;
  Slots metadata("");
  FrameList frames;
  ResizeFrameList(&frames, 3);
  const int32_t durations[] = {40, 100, 70};
  for (int i = 0; i < 3; ++i) {
    // Seeds 0, 50 and 100 keep neighbouring frames different. An animation encoder may merge
    // identical frames, and then three would not come back.
    FillFrame(&frames[i].pixels, 24, 16, i * 50);
    frames[i].duration_ms = durations[i];
  }
  WebPData encoded = {};
  FrameList decoded;
  ASSERT_TRUE(ComputePreview(&frames, Lossless(true), metadata.slots, &encoded, &decoded));
  ASSERT_EQ(decoded.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ExpectSamePixels(frames[i].pixels, decoded[i].pixels);
    // The last frame's duration is what the encoder gives it; the others
    // come back exactly.
    if (i < 2) {
      EXPECT_EQ(decoded[i].duration_ms, durations[i]) << i;
    }
  }
  ReleaseWebPData(&encoded);
  ClearFrameList(&decoded);
  ClearFrameList(&frames);
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PreviewImages, RefusesWhatCannotBePreviewed) {
  SaveTestHost host;
  Slots metadata("");
  FrameList two;
  ResizeFrameList(&two, 2);
  FillFrame(&two[0].pixels, 8, 8, 0);
  FillFrame(&two[1].pixels, 8, 8, 1);
  FrameList none;
  struct Case {
    const char* name;
    const FrameList* frames;
    bool animation;
    bool fail_buffers;
  } cases[] = {
      {"no frame list", nullptr, false, false},
      {"a still of two frames", &two, false, false},
      {"an animation without frames", &none, true, false},
      {"no memory for the decoded frames", &two, true, true},
  };
  // The failure flag is raised only around the call, after the source frames have got their
  // buffers. Both outputs are released even though the call failed, since it may have filled them
  // in part.
  for (const Case& c : cases) {
    WebPData encoded = {};
    FrameList decoded;
    host.fail_buffer_ = c.fail_buffers;
    EXPECT_FALSE(
        ComputePreview(c.frames, Lossless(c.animation), metadata.slots, &encoded, &decoded))
        << c.name;
    host.fail_buffer_ = false;
    ReleaseWebPData(&encoded);
    ClearFrameList(&decoded);
  }
  // The size field says 4, which covers just the WEBP tag, so the container holds no image chunk
  // and the remaining bytes lie outside it.
  const uint8_t junk[] = "RIFF\x04\0\0\0WEBPjunk";
  const WebPData not_webp = {junk, sizeof junk};
  FrameList decoded;
  EXPECT_FALSE(DecodeAnimationPreview(not_webp, &decoded));
  PixelBuffer still = {};
  EXPECT_FALSE(DecodeStillPreview(not_webp, &still));
  ClearFrameList(&decoded);
  ClearFrameList(&two);
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PreviewImages, OverviewOnlyForFramesLargerThanTheArea) {
  SaveTestHost host;
  // The overview pane is 193 x 96: from left + 2 to right - 100 - 5.
  const VRect area{0, 0, 100, 300};
  struct Case {
    int32_t width, height;
    bool reduced;
    // A width of 301 is reduced to the pane's 193, and 100 * 193 / 301 is 64.1, cut to 64. In the
    // next row 50 * 193 / 2000 is 4.8, cut to 4.
    int32_t scaled_width, scaled_height;
  } cases[] = {
      {300, 100, false, 0, 0},    // exactly the area: shown whole
      {301, 100, true, 193, 64},  // one pixel wider: two panes
      {2000, 50, true, 193, 4},
  };
  for (const Case& c : cases) {
    FrameList decoded;
    ResizeFrameList(&decoded, 2);
    FillFrame(&decoded[0].pixels, c.width, c.height, 0);
    FillFrame(&decoded[1].pixels, c.width, c.height, 1);
    FrameList scaled;
    ASSERT_TRUE(ReduceForOverview(decoded, area, &scaled)) << c.width;
    // A list that needs no reduction is still a success; the empty result is what tells that the
    // frames are shown whole.
    ASSERT_EQ(scaled.size(), c.reduced ? 2u : 0u) << c.width;
    for (const FrameBuffer& frame : scaled) {
      EXPECT_EQ(frame.pixels.width, c.scaled_width) << c.width;
      EXPECT_EQ(frame.pixels.height, c.scaled_height) << c.width;
    }
    ClearFrameList(&scaled);
    ClearFrameList(&decoded);
  }
  EXPECT_EQ(host.live_buffers(), 0u);
}
