/*
 * Feeds assembled WebP files to ExtractMetadataChunks and checks which EXIF, XMP and ICC payloads
 * end up in the plug-in data's slots. Extended builds a container around a really encoded picture,
 * Extract fills the slots from it, and Payload copies a slot out for comparison. The slots persist
 * between calls within a test and own their memory, so TearDown clears them.
 */
#include <gtest/gtest.h>

#include "core/MetadataImport.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_webp::Bytes;
using test_webp::Chunk;

class MetadataExtraction : public ::testing::Test {
 protected:
  void SetUp() override { InitializePluginData(&data_); }
  void TearDown() override { ClearMetadataSlots(data_.metadata); }

  bool Extract(const Bytes& file) {
    return ExtractMetadataChunks(file.data(), file.size(), data_.metadata);
  }
  // An absent payload and an empty one both come out as no bytes here, so the tests for absence
  // look at the slot's pointer instead.
  Bytes Payload(MetadataIndex index) const {
    const WebPData& payload = data_.metadata[index].payload;
    return payload.bytes == nullptr ? Bytes{} : Bytes(payload.bytes, payload.bytes + payload.size);
  }

  // An extended file around a real image, with the given extra chunks.
  static Bytes Extended(uint8_t flags, std::vector<Chunk> extra) {
    // The profile goes between VP8X and the image chunks and the rest after them, as the container
    // format orders them. Chunks with equal tags keep their relative order. `flags` is written as
    // given and not derived from `extra`, so the caller must name the matching bits.
    const Bytes simple = test_webp::EncodeStill(3, 2, test_webp::TestPattern(3, 2), true);
    std::vector<Chunk> chunks{test_webp::Vp8x(flags, 3, 2)};
    for (Chunk& chunk : extra) {
      if (chunk.fourcc == "ICCP") chunks.push_back(chunk);
    }
    for (const Chunk& image : test_webp::ChunksOf(simple)) chunks.push_back(image);
    for (Chunk& chunk : extra) {
      if (chunk.fourcc != "ICCP") chunks.push_back(chunk);
    }
    return test_webp::RiffWebP(chunks);
  }

  PluginData data_;
};

TEST_F(MetadataExtraction, SimpleFileGivesThreeEmptySlots) {
  EXPECT_TRUE(Extract(test_webp::EncodeStill(3, 2, test_webp::TestPattern(3, 2), true)));
  for (const MetadataSlot& slot : data_.metadata) EXPECT_EQ(slot.payload.bytes, nullptr);
}

TEST_F(MetadataExtraction, CopiesEachPayloadExactlyAndOddSizesSurvivePadding) {
  // EXIF has 9 bytes and the profile 7, so each is followed by a pad byte in the file. The EXIF
  // data itself ends in 0, and comparing whole vectors tells that byte from the padding: 10 bytes
  // would not match. The leading "Exif" and two zeros are kept as well.
  const Bytes exif{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0};
  const Bytes xmp{'<', 'x', '/', '>'};
  const Bytes icc{1, 2, 3, 4, 5, 6, 7};
  const Bytes file = Extended(test_webp::kIccFlag | test_webp::kExifFlag | test_webp::kXmpFlag,
                              {{"ICCP", icc}, {"EXIF", exif}, {"XMP ", xmp}});
  ASSERT_TRUE(Extract(file));
  EXPECT_EQ(Payload(kExifSlot), exif);
  EXPECT_EQ(Payload(kXmpSlot), xmp);
  EXPECT_EQ(Payload(kIccSlot), icc);
  // The copies are private: they outlive the file's bytes.
  EXPECT_TRUE(data_.metadata[kExifSlot].payload.bytes < file.data() ||
              data_.metadata[kExifSlot].payload.bytes >= file.data() + file.size());
}

TEST_F(MetadataExtraction, LastChunkOfATagWinsAndAnEmptyOneCountsAsAbsent) {
  const Bytes file = Extended(test_webp::kExifFlag | test_webp::kXmpFlag,
                              {{"EXIF", {1}}, {"EXIF", {2, 2}}, {"XMP ", {}}});
  ASSERT_TRUE(Extract(file));
  // The two bytes of the second chunk replace the single byte of the first; they are not joined to
  // it.
  EXPECT_EQ(Payload(kExifSlot), (Bytes{2, 2}));
  EXPECT_EQ(data_.metadata[kXmpSlot].payload.bytes, nullptr);
}

// The second file has no metadata, so a slot still filled afterwards could only hold the first
// file's XMP.
TEST_F(MetadataExtraction, RefillingEmptiesWhatAnEarlierFileLeft) {
  ASSERT_TRUE(Extract(Extended(test_webp::kXmpFlag, {{"XMP ", {9, 9}}})));
  ASSERT_TRUE(Extract(test_webp::EncodeStill(3, 2, test_webp::TestPattern(3, 2), true)));
  EXPECT_EQ(data_.metadata[kXmpSlot].payload.bytes, nullptr);
}

TEST_F(MetadataExtraction, UnparsableContainersAreRefused) {
  // Cutting 10 bytes leaves 30 of the 40 in the EXIF chunk, while its header still declares 40.
  Bytes truncated_chunk = Extended(test_webp::kExifFlag, {{"EXIF", Bytes(40, 7)}});
  truncated_chunk.resize(truncated_chunk.size() - 10);
  // Besides the truncated file: a container with only an unknown chunk, a VP8X header with no
  // image behind it, and a bare RIFF header whose size of 4 covers just "WEBP".
  const Bytes cases[] = {
      test_webp::RiffWebP({{"JUNK", {1, 2, 3}}}),
      test_webp::RiffWebP({test_webp::Vp8x(0, 3, 2)}),
      truncated_chunk,
      Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'},
  };
  for (const Bytes& file : cases) {
    EXPECT_FALSE(Extract(file)) << "file of " << file.size() << " bytes";
    ClearMetadataSlots(data_.metadata);
  }
}

}  // namespace
