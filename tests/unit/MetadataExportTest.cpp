/*
 * Checks how metadata leaves a document: AddMetadataChunks puts the kept payloads into an encoded
 * WebP file, and CollectMetadata fills the slots from host properties and the colour profile
 * handle. The fixture encodes one small still picture, and tests that add chunks work on copies of
 * it or on bytes that are no WebP file. Results are read back by walking the RIFF chunks directly
 * and through libwebp's demuxer. The slots own their payloads until TearDown clears them.
 */
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/FrameEncoder.h"
#include "core/MetadataExport.h"
#include "tests/unit/SaveTestHost.h"

namespace {

// The chunk tags of a RIFF file in order.
std::vector<std::string> ChunkOrder(const WebPData& file) {
  std::vector<std::string> tags;
  // The first chunk follows the 12 bytes of "RIFF", the file size and "WEBP".
  size_t offset = 12;
  while (offset + 8 <= file.size) {
    tags.emplace_back(reinterpret_cast<const char*>(file.bytes + offset), 4);
    uint32_t size;
    std::memcpy(&size, file.bytes + offset + 4, 4);
    // The 8 bytes are tag and size, and an odd payload is followed by a pad byte that its size
    // leaves out: the 11 bytes of "icc-profile" advance the offset by 8 + 11 + 1 = 20.
    offset += 8 + size + (size & 1);
  }
  return tags;
}

std::string ChunkPayload(const WebPData& file, const char* tag) {
  WebPDemuxer* demux = WebPDemux(&file);
  WebPChunkIterator chunk;
  std::string payload;
  // Asks for the first chunk with this tag; without one the result is an empty string. The
  // iterator points into the file's bytes, so the payload is copied.
  if (WebPDemuxGetChunk(demux, tag, 1, &chunk)) {
    payload.assign(reinterpret_cast<const char*>(chunk.chunk.bytes), chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  WebPDemuxDelete(demux);
  return payload;
}

// The copy comes from libwebp's allocator because the slot owns it and it is released along with
// the slot. An earlier payload is overwritten without being freed, so the slot must be empty.
void SetPayload(MetadataSlot* slot, const std::string& bytes) {
  uint8_t* copy = static_cast<uint8_t*>(WebPMalloc(bytes.size()));
  std::memcpy(copy, bytes.data(), bytes.size());
  slot->payload = WebPData{copy, bytes.size()};
}

class MetadataExport : public testing::Test {
 protected:
  void SetUp() override {
    SetMetadataTags(slots_);
    for (MetadataSlot& slot : slots_) slot.payload = WebPData{nullptr, 0};
    PixelBuffer image{};
    ASSERT_TRUE(AllocatePixelBuffer(&image, 6, 6, 4, 8));
    std::memset(image.data, 0x80, 6 * 6 * 4);  // half-transparent grey
    // The alpha below 255 makes the encoder write a separate ALPH chunk, which the expected chunk
    // orders below rely on.
    ASSERT_TRUE(EncodeStill(image, WriteConfig{}, &encoder_file_));
  }
  void TearDown() override {
    ClearMetadataSlots(slots_);
    ReleaseWebPData(&encoder_file_);
  }

  SaveTestHost host_;
  MetadataSlot slots_[kMetadataSlotCount];
  WebPData encoder_file_{nullptr, 0};
};

// All three slots are filled throughout, so the flags alone decide what is written. The colour
// profile belongs directly after VP8X and before the image data, EXIF and XMP after it, whichever
// of them are kept.
TEST_F(MetadataExport, KeepFlagsPutExactlyTheKeptChunksInContainerOrder) {
  SetPayload(&slots_[kExifSlot], "exif-bytes");
  SetPayload(&slots_[kXmpSlot], "<xmp/>");
  SetPayload(&slots_[kIccSlot], "icc-profile");
  struct Case {
    bool exif, xmp, icc;
    std::vector<std::string> chunks;  // empty: the encoder's file byte for byte
  };
  const Case cases[] = {
      {false, false, false, {}},
      {true, false, false, {"VP8X", "ALPH", "VP8 ", "EXIF"}},
      {false, true, true, {"VP8X", "ICCP", "ALPH", "VP8 ", "XMP "}},
      {true, true, true, {"VP8X", "ICCP", "ALPH", "VP8 ", "EXIF", "XMP "}},
  };
  for (const Case& c : cases) {
    WriteConfig settings;
    settings.keep_exif = c.exif;
    settings.keep_xmp = c.xmp;
    settings.keep_color_profile = c.icc;
    WebPData file{nullptr, 0};
    // AddMetadataChunks changes the file it is given, so each case starts from a fresh copy.
    ASSERT_TRUE(WebPDataCopy(&encoder_file_, &file));
    ASSERT_TRUE(AddMetadataChunks(settings, slots_, &file));
    if (c.chunks.empty()) {
      ASSERT_EQ(file.size, encoder_file_.size);
      EXPECT_EQ(std::memcmp(file.bytes, encoder_file_.bytes, file.size), 0);
    } else {
      EXPECT_EQ(ChunkOrder(file), c.chunks);
      if (c.icc) {
        EXPECT_EQ(ChunkPayload(file, "ICCP"), "icc-profile");
      }
      if (c.xmp) {
        EXPECT_EQ(ChunkPayload(file, "XMP "), "<xmp/>");
      }
    }
    WebPDataClear(&file);
  }
}

TEST_F(MetadataExport, AKeepFlagWithoutItsMetadataLeavesTheFileAlone) {
  WriteConfig settings;
  settings.keep_exif = settings.keep_xmp = settings.keep_color_profile = true;
  WebPData file{nullptr, 0};
  ASSERT_TRUE(WebPDataCopy(&encoder_file_, &file));
  const uint8_t* before = file.bytes;
  ASSERT_TRUE(AddMetadataChunks(settings, slots_, &file));
  // The same pointer, not just equal bytes: with nothing to add, the file is not even reassembled.
  EXPECT_EQ(file.bytes, before);
  WebPDataClear(&file);

  // A payload has to be present here; with empty slots the call succeeds without needing a valid
  // container, as just shown. The garbage is a string literal and must not be cleared.
  SetPayload(&slots_[kExifSlot], "exif");
  WebPData garbage{reinterpret_cast<const uint8_t*>("not a webp file"), 15};
  EXPECT_FALSE(AddMetadataChunks(settings, slots_, &garbage));
}

TEST_F(MetadataExport, CollectsPropertiesAndTheProfileAndReturnsEveryHandle) {
  host_.SetProperty(MakeFourCC("EXIF"), "exif-data");
  host_.SetProperty(MakeFourCC("xmpd"), "xmp-data");
  Handle profile = host_.MakeHandle("0123456789");
  HandleProcs procs{};
  procs.numHandleProcs = kCurrentHandleProcsCount;
  // Stands in for the host's lock: it gives the address of the handle's bytes, and null when
  // replaced further down.
  procs.lockProc = [](Handle h, Boolean) -> Ptr { return AsTestHandle(h)->bytes.data(); };
  procs.unlockProc = [](Handle) {};
  FormatRecord record{};
  record.handleProcs = &procs;
  record.iCCprofileData = profile;
  record.iCCprofileSize = 1000;  // claims more than the handle holds

  ASSERT_EQ(CollectMetadata(&record, slots_), noErr);
  auto text = [](const MetadataSlot& slot) {
    return std::string(reinterpret_cast<const char*>(slot.payload.bytes), slot.payload.size);
  };
  EXPECT_EQ(text(slots_[kExifSlot]), "exif-data");
  EXPECT_EQ(text(slots_[kXmpSlot]), "xmp-data");
  EXPECT_EQ(text(slots_[kIccSlot]), "0123456789");  // the smaller of the two sizes
  EXPECT_EQ(host_.live_handles(), 1u);              // only the profile, which the host owns

  record.iCCprofileSize = 4;
  ASSERT_EQ(CollectMetadata(&record, slots_), noErr);
  EXPECT_EQ(text(slots_[kIccSlot]), "0123");

  // A size of 0 counts as no profile even though the handle is set, and the payload of the
  // previous call is gone.
  record.iCCprofileSize = 0;
  ASSERT_EQ(CollectMetadata(&record, slots_), noErr);
  EXPECT_EQ(slots_[kIccSlot].payload.bytes, nullptr);

  // A failed lock is an error and not an absent profile, even though the declared size is still 0
  // at this point.
  procs.lockProc = [](Handle, Boolean) -> Ptr { return nullptr; };
  EXPECT_EQ(CollectMetadata(&record, slots_), vLckdErr);

  // A property handed over together with an error counts as absent, and its
  // handle is still disposed of.
  record.iCCprofileData = nullptr;
  // The lock still gives null, but without a profile in the record the call succeeds again.
  host_.property_error_with_handle_ = true;
  ASSERT_EQ(CollectMetadata(&record, slots_), noErr);
  EXPECT_EQ(slots_[kExifSlot].payload.bytes, nullptr);
  EXPECT_EQ(host_.live_handles(), 1u);
}

}  // namespace
