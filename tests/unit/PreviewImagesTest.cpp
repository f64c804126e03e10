#include <gtest/gtest.h>
#include <webp/mux.h>

#include <cstring>
#include <string>

#include "core/FrameEncoder.h"
#include "core/MetadataExport.h"
#include "plugin/PreviewImages.h"
#include "plugin/PreviewText.h"
#include "tests/support/WebPContainer.h"
#include "tests/unit/SaveTestHost.h"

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

// A preview area that takes the test's documents whole.
constexpr VRect kLargeArea{0, 0, 1000, 1000};

// A job's two halves on this thread, as the dialog runs them on two.
bool Compute(const FrameList& frames, const WriteConfig& settings,
             const MetadataSlot metadata[kMetadataSlotCount], PreviewJobImages* images,
             const VRect& area = kLargeArea) {
  return PreparePreviewImages(frames, area, images) &&
         ComputePreviewImages(frames, settings, metadata, images, nullptr);
}

}  // namespace

TEST(PreviewImages, StillPreviewIsTheWholeFileWithMetadataDecodedBack) {
  SaveTestHost host;
  Slots metadata(std::string("Exif\0\0MM", 8));
  FrameList frames;
  ResizeFrameList(&frames, 1);
  FillFrame(&frames[0].pixels, 40, 30, 0);
  PreviewJobImages images;
  ASSERT_TRUE(Compute(frames, Lossless(false), metadata.slots, &images));
  const WebPData& encoded = images.file;
  EXPECT_TRUE(HasChunk(encoded, "EXIF"));
  ASSERT_EQ(images.frame_count, 1u);
  EXPECT_TRUE(images.scaled.empty());
  ExpectSamePixels(frames[0].pixels, images.decoded[0].pixels);

  // The same file as the write path makes from the same pixels and settings.
  WebPData written = {};
  ASSERT_TRUE(EncodeStill(frames[0].pixels, Lossless(false), &written));
  ASSERT_TRUE(AddMetadataChunks(Lossless(false), metadata.slots, &written));
  ASSERT_EQ(written.size, encoded.size);
  EXPECT_EQ(std::memcmp(written.bytes, encoded.bytes, encoded.size), 0);

  ReleaseWebPData(&written);
  ReleasePreviewJobImages(&images);
  ClearFrameList(&frames);
  EXPECT_EQ(host.live_buffers(), 0u);
}

// A picture that libwebp's first try cannot fit into the format's first
// partition (the save scenarios save it) is encoded again with libwebp's
// remedy in the preview too, which then shows the file's size.
TEST(PreviewImages, APictureThatOverflowsTheFirstPartitionShowsASize) {
  SaveTestHost host;
  Slots metadata("");
  constexpr int32_t kSide = 4096;
  FrameList frames;
  ResizeFrameList(&frames, 1);
  ASSERT_TRUE(AllocatePixelBuffer(&frames[0].pixels, kSide, kSide, 4, 8));
  const test_webp::Bytes noise = test_webp::SaturatedNoise(kSide, kSide, false);
  std::memcpy(frames[0].pixels.data, noise.data(), noise.size());
  WriteConfig settings;
  settings.quality = 97;
  settings.compression = 0;
  PreviewJobImages images;
  ASSERT_TRUE(Compute(frames, settings, metadata.slots, &images));
  ASSERT_EQ(images.frame_count, 1u);
  // Noise takes more room than its pixels: tens of megabytes.
  const std::string caption = PreviewSizeCaption(images.file.size);
  EXPECT_EQ(caption.substr(0, 9), "Preview: ") << caption;
  EXPECT_EQ(caption.substr(caption.size() - 3), " MB") << caption;
  ReleasePreviewJobImages(&images);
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
    FillFrame(&frames[i].pixels, 24, 16, i * 50);
    frames[i].duration_ms = durations[i];
  }
  PreviewJobImages images;
  ASSERT_TRUE(Compute(frames, Lossless(true), metadata.slots, &images));
  ASSERT_EQ(images.frame_count, 3u);
  for (int i = 0; i < 3; ++i) {
    ExpectSamePixels(frames[i].pixels, images.decoded[i].pixels);
    // The last frame's duration is what the encoder gives it; the others
    // come back exactly.
    if (i < 2) {
      EXPECT_EQ(images.decoded[i].duration_ms, durations[i]) << i;
    }
  }
  ReleasePreviewJobImages(&images);
  ClearFrameList(&frames);
  EXPECT_EQ(host.live_buffers(), 0u);
}

// An encoder that merges frames which do not change gives a file of fewer
// frames than the document: the job reports how many.
TEST(PreviewImages, AnAnimationOfRepeatedFramesDecodesToTheFilesFrames) {
  SaveTestHost host;
  Slots metadata("");
  FrameList frames;
  ResizeFrameList(&frames, 3);
  for (int i = 0; i < 3; ++i) {
    FillFrame(&frames[i].pixels, 16, 16, i == 2 ? 90 : 0);
    frames[i].duration_ms = 50;
  }
  PreviewJobImages images;
  ASSERT_TRUE(Compute(frames, Lossless(true), metadata.slots, &images));
  EXPECT_EQ(images.frame_count, 2u);
  EXPECT_EQ(images.decoded[0].duration_ms, 100) << "the repeated frame's time is the first's";
  ReleasePreviewJobImages(&images);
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
      {"a still of two frames", &two, false, false},
      {"an animation without frames", &none, true, false},
      {"no memory for the decoded frames", &two, true, true},
  };
  for (const Case& c : cases) {
    PreviewJobImages images;
    host.fail_buffer_ = c.fail_buffers;
    EXPECT_FALSE(Compute(*c.frames, Lossless(c.animation), metadata.slots, &images)) << c.name;
    host.fail_buffer_ = false;
    ReleasePreviewJobImages(&images);
  }
  // The job decodes only into what was prepared for it: the host's thread
  // alone asks for memory.
  const uint8_t junk[] = "RIFF\x04\0\0\0WEBPjunk";
  const WebPData not_webp = {junk, sizeof junk};
  FrameList decoded;
  size_t count = 0;
  EXPECT_FALSE(DecodeAnimationPreview(not_webp, &decoded, &count));
  PixelBuffer still = {};
  EXPECT_FALSE(DecodeStillPreview(not_webp, &still));
  PreviewJobImages images;
  ASSERT_TRUE(Compute(two, Lossless(true), metadata.slots, &images));
  PixelBuffer other_size = {};
  ASSERT_TRUE(AllocatePixelBuffer(&other_size, 8, 9, 4, 8));
  const int requests = host.buffer_requests();
  EXPECT_FALSE(DecodeStillPreview(images.file, &other_size)) << "a buffer of another size";
  FrameList one;
  ResizeFrameList(&one, 1);
  ASSERT_TRUE(AllocatePixelBuffer(&one[0].pixels, 8, 8, 4, 8));
  EXPECT_FALSE(DecodeAnimationPreview(images.file, &one, &count)) << "more frames than prepared";
  EXPECT_EQ(host.buffer_requests(), requests + 1) << "only the test asked for memory";
  FreePixelBuffer(&other_size);
  ClearFrameList(&one);
  ReleasePreviewJobImages(&images);
  ClearFrameList(&two);
  EXPECT_EQ(host.live_buffers(), 0u);
}

TEST(PreviewImages, OverviewOnlyForFramesLargerThanTheArea) {
  SaveTestHost host;
  Slots metadata("");
  // The overview pane is 193 x 96: from left + 2 to right - 100 - 5.
  const VRect area{0, 0, 100, 300};
  struct Case {
    int32_t width, height;
    bool reduced;
    int32_t scaled_width, scaled_height;
  } cases[] = {
      {300, 100, false, 0, 0},    // exactly the area: shown whole
      {301, 100, true, 193, 64},  // one pixel wider: two panes
      {2000, 50, true, 193, 4},
  };
  for (const Case& c : cases) {
    FrameList frames;
    ResizeFrameList(&frames, 2);
    FillFrame(&frames[0].pixels, c.width, c.height, 0);
    FillFrame(&frames[1].pixels, c.width, c.height, 1);
    frames[0].duration_ms = frames[1].duration_ms = 30;
    PreviewJobImages images;
    ASSERT_TRUE(Compute(frames, Lossless(true), metadata.slots, &images, area)) << c.width;
    ASSERT_EQ(images.scaled.size(), c.reduced ? 2u : 0u) << c.width;
    for (const FrameBuffer& frame : images.scaled) {
      EXPECT_EQ(frame.pixels.width, c.scaled_width) << c.width;
      EXPECT_EQ(frame.pixels.height, c.scaled_height) << c.width;
      EXPECT_EQ(frame.duration_ms, 30) << c.width;
    }
    ReleasePreviewJobImages(&images);
    ClearFrameList(&frames);
  }
  EXPECT_EQ(host.live_buffers(), 0u);
}

// A change of only the kept chunks or the loop count wraps the job's encoded
// image again instead of encoding: the file is byte for byte the one write
// start makes for the new settings, from either end (chunks added and
// dropped, the loop count set and cleared).
TEST(PreviewImages, KeptChunksAndTheLoopCountWrapTheJobsImageIntoWriteStartsFile) {
  SaveTestHost host;
  Slots metadata(std::string("Exif\0\0MM\0*", 10));
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  const std::string icc(301, '\x5c');  // odd: the chunk is padded
  for (auto [index, bytes] : {std::pair{kXmpSlot, &xmp}, std::pair{kIccSlot, &icc}}) {
    uint8_t* copy = static_cast<uint8_t*>(WebPMalloc(bytes->size()));
    std::memcpy(copy, bytes->data(), bytes->size());
    metadata.slots[index].payload = WebPData{copy, bytes->size()};
  }
  const struct {
    const char* name;
    int frames;
    bool repeated;  // every frame the same: the encoder may make a still of it
  } documents[] = {{"still", 1, false}, {"animation", 3, false}, {"repeated frames", 2, true}};
  using Change = void (*)(WriteConfig*);
  const struct {
    const char* name;
    Change change;
  } changes[] = {
      {"EXIF", [](WriteConfig* s) { s->keep_exif = !s->keep_exif; }},
      {"XMP", [](WriteConfig* s) { s->keep_xmp = !s->keep_xmp; }},
      {"colour profile", [](WriteConfig* s) { s->keep_color_profile = !s->keep_color_profile; }},
      {"loop forever", [](WriteConfig* s) { s->loop_forever = !s->loop_forever; }},
      {"all of them",
       [](WriteConfig* s) {
         s->keep_exif = !s->keep_exif;
         s->keep_xmp = !s->keep_xmp;
         s->keep_color_profile = !s->keep_color_profile;
         s->loop_forever = !s->loop_forever;
       }},
  };
  for (const auto& document : documents) {
    FrameList frames;
    ResizeFrameList(&frames, static_cast<size_t>(document.frames));
    for (int i = 0; i < document.frames; ++i) {
      FillFrame(&frames[i].pixels, 40, 30, document.repeated ? 0 : i * 70);
      frames[i].duration_ms = 60;
    }
    for (bool from_all_kept : {false, true}) {
      WriteConfig job;
      job.quality = 75;
      job.animation = document.frames > 1;
      job.keep_exif = job.keep_xmp = job.keep_color_profile = from_all_kept;
      job.loop_forever = !from_all_kept;
      PreviewJobImages images;
      ASSERT_TRUE(Compute(frames, job, metadata.slots, &images)) << document.name;
      for (const auto& change : changes) {
        SCOPED_TRACE(testing::Message() << document.name << ", " << change.name
                                        << (from_all_kept ? " from all kept" : " from none"));
        WriteConfig wanted = job;
        change.change(&wanted);
        ASSERT_TRUE(SameImageSettings(job, wanted));
        WebPData wrapped = {};
        ASSERT_TRUE(WrapEncodedImage(images.image, wanted, metadata.slots, &wrapped));
        WebPData written = {};
        ASSERT_TRUE(EncodeFrames(&frames, wanted, &written));
        ASSERT_TRUE(AddMetadataChunks(wanted, metadata.slots, &written));
        EXPECT_EQ(wrapped.size, written.size);
        EXPECT_TRUE(wrapped.size == written.size &&
                    std::memcmp(wrapped.bytes, written.bytes, written.size) == 0);
        ReleaseWebPData(&written);
        ReleaseWebPData(&wrapped);
      }
      ReleasePreviewJobImages(&images);
    }
    ClearFrameList(&frames);
  }
  WriteConfig other;
  for (auto change :
       {+[](WriteConfig* s) { s->quality = 76; }, +[](WriteConfig* s) { s->compression = 2; },
        +[](WriteConfig* s) { s->animation = true; }}) {
    WriteConfig changed = other;
    change(&changed);
    EXPECT_FALSE(SameImageSettings(other, changed));
  }
  EXPECT_EQ(host.live_buffers(), 0u);
}
