/*
 * Opens damaged WebP files, each with one defect, and checks the result code the host gets and
 * that no layer or composite was delivered. The damaged files are made from one small good still
 * or assembled from chunks, and a good file is opened in the same host after each failure. A last
 * test leaves the file intact and lets the host refuse the transfer of pixels instead.
 */
#include "tests/support/OpenHarness.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_webp::Bytes;

Bytes GoodFile() { return test_webp::EncodeStill(5, 4, test_webp::TestPattern(5, 4), true); }

// Overwrites the little-endian size at bytes 4 to 7. The file is taken by value, so the caller's
// good bytes stay as they are.
Bytes WithRiffSize(Bytes file, uint32_t size) {
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(size >> (8 * i));
  return file;
}

struct HostileFile {
  const char* name;
  Bytes file;
  OSErr result;
};

std::vector<HostileFile> HostileFiles() {
  const Bytes good = GoodFile();
  Bytes not_riff = good;
  // Bytes 3 and 11 are the last letters of the RIFF and WEBP tags.
  not_riff[3] = 'X';
  Bytes not_webp = good;
  not_webp[11] = 'X';
  Bytes truncated = good;
  truncated.resize(good.size() / 2);
  // The image chunk claims more bytes than the RIFF payload holds.
  Bytes chunk_too_long = good;
  // Bytes 16 to 19 hold the first chunk's size, low byte first; FF 7F makes it at least 32767.
  chunk_too_long[16] = 0xFF;
  chunk_too_long[17] = 0x7F;
  // The features are read from the image chunk alone; the whole container
  // fails to parse because the EXIF chunk after the image claims 1000 bytes.
  std::vector<test_webp::Chunk> extended{test_webp::Vp8x(test_webp::kExifFlag, 5, 4)};
  for (const test_webp::Chunk& chunk : test_webp::ChunksOf(good)) extended.push_back(chunk);
  extended.push_back({"EXIF", Bytes(4, 1)});
  Bytes exif_past_the_end = test_webp::RiffWebP(extended);
  // The EXIF payload is four bytes long, so its size field starts eight bytes before the end. E8
  // 03 is 0x03E8, or 1000.
  exif_past_the_end[exif_past_the_end.size() - 8] = 0xE8;
  exif_past_the_end[exif_past_the_end.size() - 7] = 0x03;
  return {
      {"empty", {}, readErr},
      {"eleven_bytes", Bytes(good.begin(), good.begin() + 11), readErr},
      {"not_riff", not_riff, formatCannotRead},
      {"not_webp", not_webp, formatCannotRead},
      {"truncated", truncated, readErr},
      {"riff_size_past_the_end", WithRiffSize(good, uint32_t(good.size() + 100)), readErr},
      {"riff_size_beyond_32_bits", WithRiffSize(good, 0xFFFFFFFFu), eofErr},
      {"header_only", test_webp::RiffWebP({}), readErr},
      {"unknown_chunk_only", test_webp::RiffWebP({{"JUNK", {1, 2, 3, 4}}}), readErr},
      {"extended_without_image", test_webp::RiffWebP({test_webp::Vp8x(0, 5, 4)}), readErr},
      {"animation_without_frames",
       test_webp::RiffWebP(
           {test_webp::Vp8x(test_webp::kAnimationFlag, 5, 4), {"ANIM", {0, 0, 0, 0, 0, 0}}}),
       readErr},
      {"chunk_size_past_the_end", chunk_too_long, readErr},
      {"features_fine_container_broken", exif_past_the_end, readErr},
  };
}

// The parameter is an index into HostileFiles(), which builds the list anew at each call, so its
// order must not vary between calls.
class OpenHostileFile : public OpenHarness, public ::testing::WithParamInterface<size_t> {};

// Each ends with its result, leaves nothing allocated in the host's accounts
// (checked by the harness) and the next good file opens.
TEST_P(OpenHostileFile, EndsWithItsResultAndLeavesThePlugInUsable) {
  const HostileFile hostile = HostileFiles()[GetParam()];
  for (bool finish_after_failure : {false, true}) {
    SCOPED_TRACE(finish_after_failure ? "read finish after the failure" : "no read finish");
    OpenOptions options;
    options.finish_after_failure = finish_after_failure;
    const OpenDocument document = Open(hostile.file, options);
    EXPECT_EQ(document.result, hostile.result);
    EXPECT_TRUE(document.layers.empty());
    EXPECT_FALSE(document.composite.delivered);
    EXPECT_EQ(Open(GoodFile()).result, noErr);
  }
}

// The range takes its end from the list, so an added case runs without a change here. Case names
// become part of the test name and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, OpenHostileFile, ::testing::Range<size_t>(0, HostileFiles().size()),
                         [](const auto& info) { return HostileFiles()[info.param].name; });

TEST_F(OpenHarness, RefusedDataTransferEndsTheOpenWithTheHostsCode) {
  host_->faults().FailCall(HostCall::kAdvanceState, 1, userCanceledErr);
  const OpenDocument document = Open(GoodFile());
  EXPECT_EQ(document.result, userCanceledErr);
  // The injected failure applied to the first transfer only, so this open goes through.
  EXPECT_EQ(Open(GoodFile()).result, noErr);
}

}  // namespace
