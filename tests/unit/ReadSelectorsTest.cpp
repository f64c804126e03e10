// The read selectors run in-process over real files, to see the plug-in's own
// state: after every failure neither the decoder nor the file buffer is left.

#include <gtest/gtest.h>

#include "core/ReadSelectors.h"
#include "host/HostFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WebPFiles.h"
#include "tests/unit/FakeBufferSuite.h"

namespace {

using test_webp::Bytes;

// Counts the calls of advanceState. It stands outside the fixture because the lambda that raises
// it captures nothing; SetUp sets it back to 0 for each test.
int deliveries = 0;

class ReadState : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializePluginData(&data_);
    deliveries = 0;
  }
  void TearDown() override { file_.Close(); }

  // May be called again within one test: the file of the previous case is closed first and the
  // record starts from blank. data_ is not reset, so anything a failed read left in it is carried
  // into the next case.
  void Prepare(const Bytes& bytes) {
    file_.Close();
    const auto path = dir_ / "file.webp";
    test_files::WriteBytes(path, bytes);
    std::string error;
    ASSERT_TRUE(file_.Open(path.string(), FileAccess::kRead, &error)) << error;
    record_ = FormatRecord{};
    file_.Attach(&record_);
    record_.HostSupports32BitCoordinates = 1;
    record_.advanceState = [] {
      ++deliveries;
      return noErr;
    };
    record_.progressProc = [](int32_t, int32_t) {};
  }

  // Holds both after a failure and after ReadFinish: the plug-in's pointers are null, the record
  // offers no pixels, and no host buffer is live.
  void ExpectIdle() {
    EXPECT_EQ(data_.anim_decoder, nullptr);
    EXPECT_EQ(data_.file_data, nullptr);
    EXPECT_EQ(record_.data, nullptr);
    EXPECT_EQ(buffers_.live, 0);
    for (const MetadataSlot& slot : data_.metadata) EXPECT_EQ(slot.payload.bytes, nullptr);
  }

  FakeBufferSuite buffers_;
  test_files::TempDir dir_;
  HostFile file_;
  FormatRecord record_{};
  PluginData data_;
  int16_t result_ = noErr;
};

TEST_F(ReadState, AFailedReadStartHoldsNothing) {
  const Bytes good = test_webp::EncodeStill(4, 4, test_webp::TestPattern(4, 4), true);
  Bytes truncated(good.begin(), good.begin() + good.size() / 2);
  Bytes broken = good;
  // The RIFF header takes 12 bytes and the chunk's tag 4, so byte 16 is the lowest byte of the
  // little-endian chunk size, which becomes at least 255.
  broken[16] = 0xFF;  // the image chunk claims more than the file holds
  const std::pair<const char*, Bytes> cases[] = {
      {"truncated", truncated},
      {"broken chunk", broken},
      {"no image", test_webp::RiffWebP({test_webp::Vp8x(0, 4, 4)})},
      {"animation without frames",
       test_webp::RiffWebP(
           {test_webp::Vp8x(test_webp::kAnimationFlag, 4, 4), {"ANIM", Bytes(6, 0)}})},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    Prepare(file);
    // The case before left readErr here.
    result_ = noErr;
    ReadStart(&record_, &data_, &result_);
    EXPECT_EQ(result_, readErr);
    ExpectIdle();
  }
}

// ReadStart accepts this file, as the damage shows only when the second frame is decoded. It
// leaves the number of layers in layerData, which the test then sets to each layer's index, from
// 0.
TEST_F(ReadState, ACorruptFrameReleasesTheDecoderAndTheFile) {
  Prepare(test_webp::ThreeFramesWithTheSecondCorrupt());
  ReadStart(&record_, &data_, &result_);
  ASSERT_EQ(result_, noErr);
  EXPECT_NE(data_.anim_decoder, nullptr);
  EXPECT_NE(data_.file_data, nullptr);
  EXPECT_EQ(record_.layerData, 3);

  record_.layerData = 0;
  ReadLayerContinue(&record_, &data_, &result_);
  ASSERT_EQ(result_, noErr);
  record_.layerData = 1;
  ReadLayerContinue(&record_, &data_, &result_);
  EXPECT_EQ(result_, readErr);
  ExpectIdle();

  // The host may ask for the third layer with the error cleared. With the decoder gone the call
  // reports no error and delivers nothing: the one delivery is the first frame's.
  result_ = noErr;
  record_.layerData = 2;
  ReadLayerContinue(&record_, &data_, &result_);
  EXPECT_EQ(result_, noErr);
  EXPECT_EQ(deliveries, 1);
  ReadFinish(&record_, &data_, &result_);
  ExpectIdle();
}

// No pixels are asked for between the two calls, so the release here is ReadFinish's alone.
TEST_F(ReadState, ReadFinishEndsAnOpenRead) {
  Prepare(test_webp::EncodeStill(4, 4, test_webp::TestPattern(4, 4), false));
  ReadStart(&record_, &data_, &result_);
  ASSERT_EQ(result_, noErr);
  ReadFinish(&record_, &data_, &result_);
  EXPECT_EQ(result_, noErr);
  ExpectIdle();
}

}  // namespace
