/*
 * Opens small WebP files built in memory through the simulated host and compares the layers and
 * composite that arrive with what DecodeFrames makes of the same bytes, or with a second open
 * under other options. Most tests go through the fixture's Open: OpenOptions sets the order of the
 * selectors, edits the format record, sets limits or takes pixels by callback, and the returned
 * OpenDocument carries the result to check. One test sends the selectors itself, to reach orders
 * of its own choosing. After a failure, several tests open a good file in the same host, so state
 * left behind by the failed open would show.
 */
#include <cstring>

#include "tests/support/OpenHarness.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_webp::AnimationFrame;
using test_webp::Bytes;

// Repeats one RGBA pixel width * height times, rows without padding: a 4 x 4 frame is 64 bytes.
Bytes Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Bytes rgba;
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  return rgba;
}

// Three frames: a full first frame, a translucent one blended onto it, and
// one replacing its rectangle, disposed to background; durations 100, 250, 0.
Bytes ThreeFrames() {
  // The fields are x, y, width, height, pixels and duration. WebP stores frame offsets halved, so
  // x and y must be even.
  std::vector<AnimationFrame> frames(3);
  frames[0] = {0, 0, 10, 8, test_webp::TestPattern(10, 8), 100};
  frames[1] = {2, 2, 4, 4, Solid(4, 4, 200, 10, 10, 128), 250};
  // Ends exactly at the right edge, 4 + 6 = 10. With blending off, its alpha of 60 replaces what
  // lies beneath instead of mixing with it.
  frames[2] = {4, 0, 6, 4, Solid(6, 4, 0, 0, 250, 60), 0};
  frames[2].blend = false;
  frames[2].dispose_to_background = true;
  return test_webp::MakeAnimation(10, 8, frames);
}

// Widens char by char, which is right for ASCII only; the expected layer names are.
std::u16string Name(const char* text) { return std::u16string(text, text + strlen(text)); }

TEST_F(OpenHarness, AnimationOpensAsFullCanvasLayersNamedWithTheirOwnDurations) {
  const Bytes file = ThreeFrames();
  const test_webp::DecodedFile reference = test_webp::DecodeFrames(file);
  ASSERT_EQ(reference.frames.size(), 3u);
  const char* names[] = {"Frame 1 (100 ms)", "Frame 2 (250 ms)", "Frame 3 (0 ms)"};

  for (bool continue_first : {false, true}) {
    // Both orders must give the same three layers: a read continue that comes first must not use
    // up the first frame.
    SCOPED_TRACE(continue_first ? "read continue first" : "layers first");
    OpenOptions options;
    options.read_continue_first = continue_first;
    const OpenDocument document = Open(file, options);
    ASSERT_EQ(document.result, noErr);
    EXPECT_EQ(document.layer_count, 3);
    ASSERT_EQ(document.layers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE("layer " + std::to_string(i));
      EXPECT_EQ(document.layers[i].name, Name(names[i]));
      EXPECT_EQ(document.LayerRgba(i), reference.frames[i].rgba);
    }
    // Read continue, when first, takes the first frame as the document's pixels.
    if (continue_first) {
      EXPECT_EQ(document.CompositeRgba(), reference.frames[0].rgba);
    }
  }
}

TEST_F(OpenHarness, CorruptFrameInTheMiddleFailsItsLayerAndReleasesTheDecoder) {
  const Bytes file = test_webp::ThreeFramesWithTheSecondCorrupt();
  // Confirms the input: decoding stops at the bad second frame, so just the first is readable.
  ASSERT_EQ(test_webp::DecodeFrames(file).frames.size(), 1u);

  // A host may or may not send read finish after an error, and the plug-in has to recover in both
  // cases.
  for (bool finish_after_failure : {false, true}) {
    SCOPED_TRACE(finish_after_failure ? "read finish after the failure" : "no read finish");
    OpenOptions options;
    options.finish_after_failure = finish_after_failure;
    const OpenDocument document = Open(file, options);
    EXPECT_EQ(document.result, readErr);
    // The failed layer keeps its entry, marked as not delivered, and the third layer is never
    // added.
    ASSERT_EQ(document.layers.size(), 2u);
    EXPECT_EQ(document.layers[0].name, Name("Frame 1 (50 ms)"));
    EXPECT_FALSE(document.layers[1].image.delivered);
  }
  // The plug-in is usable for the next file.
  EXPECT_EQ(Open(ThreeFrames()).result, noErr);
}

TEST_F(OpenHarness, CanvasWiderThanTheSixteenBitFieldsOpensThroughTheThirtyTwoBitOnes) {
  // The first frame ends at 39984 + 16 = 40000, the canvas edge, so its columns all lie past
  // 32767, the largest value of a signed 16-bit field.
  const Bytes file = test_webp::MakeAnimation(40000, 2,
                                              {{39984, 0, 16, 2, test_webp::TestPattern(16, 2), 70},
                                               {0, 0, 16, 2, test_webp::TestPattern(16, 2), 30}});
  const OpenDocument document = Open(file);
  ASSERT_EQ(document.result, noErr);
  EXPECT_EQ(document.width, 40000);
  ASSERT_EQ(document.layers.size(), 2u);
  const test_webp::DecodedFile reference = test_webp::DecodeFrames(file);
  EXPECT_EQ(document.LayerRgba(1), reference.frames[1].rgba);
}

TEST_F(OpenHarness, HostWithoutThirtyTwoBitCoordinatesCannotTakeACanvasPast32767) {
  // 32768 is the smallest width that a signed 16-bit field cannot hold. Both frames sit near the
  // left edge, so it is the canvas and not a frame's rectangle that is too large.
  const Bytes file = test_webp::MakeAnimation(32768, 2,
                                              {{0, 0, 16, 2, test_webp::TestPattern(16, 2), 70},
                                               {2, 0, 16, 2, test_webp::TestPattern(16, 2), 30}});
  OpenOptions options;
  options.adjust_record = [](FormatRecord& record) { record.HostSupports32BitCoordinates = 0; };
  const OpenDocument document = Open(file, options);
  EXPECT_EQ(document.result, errPlugInHostInsufficient);
  EXPECT_TRUE(document.layers.empty());
  // The same file with 32-bit coordinates opens.
  EXPECT_EQ(Open(file).result, noErr);
}

TEST_F(OpenHarness, HostWithoutThirtyTwoBitCoordinatesGetsTheSixteenBitFields) {
  const Bytes file = ThreeFrames();
  OpenOptions options;
  options.adjust_record = [](FormatRecord& record) { record.HostSupports32BitCoordinates = 0; };
  const OpenDocument document = Open(file, options);
  ASSERT_EQ(document.result, noErr);
  ASSERT_EQ(document.layers.size(), 3u);
  // The last frame covers only part of the canvas, so this layer also shows whether the earlier
  // frames were carried over.
  EXPECT_EQ(document.LayerRgba(2), test_webp::DecodeFrames(file).frames[2].rgba);
}

}  // namespace

namespace {

// Selectors the host sends past the last frame, or after a failed read
// start, deliver nothing and report success.
TEST_F(OpenHarness, DeliveriesPastTheLastFrameOrAfterAFailedStartAreEmptySuccesses) {
  const auto path = dir_ / "three.webp";
  test_files::WriteBytes(path, ThreeFrames());
  std::string error;
  ASSERT_TRUE(host_->file().Open(path.string(), FileAccess::kRead, &error)) << error;
  host_->ResetRecord();
  FormatRecord& record = host_->record();
  ASSERT_EQ(host_->Call(formatSelectorReadPrepare), noErr);
  ASSERT_EQ(host_->Call(formatSelectorReadStart), noErr);
  // Layers 0 to 2 exist; index 3 is the one past the end.
  for (int32_t layer = 0; layer < 4; ++layer) {
    record.layerData = layer;
    EXPECT_EQ(host_->Call(formatSelectorReadLayerContinue), noErr) << layer;
  }
  EXPECT_EQ(host_->Call(formatSelectorReadContinue), noErr);
  // One advance for each real frame: neither the fourth layer nor the read continue after it hands
  // anything to the host.
  EXPECT_EQ(host_->faults().CallCount(HostCall::kAdvanceState), 3);
  EXPECT_EQ(record.data, nullptr);
  EXPECT_EQ(host_->Call(formatSelectorReadFinish), noErr);
  host_->file().Close();

  // A bare RIFF header whose size, 4, covers just the WEBP tag: the container is recognisable but
  // holds no image, so read start fails.
  test_files::WriteBytes(path, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'});
  ASSERT_TRUE(host_->file().Open(path.string(), FileAccess::kRead, &error)) << error;
  host_->ResetRecord();
  EXPECT_EQ(host_->Call(formatSelectorReadStart), readErr);
  EXPECT_EQ(host_->Call(formatSelectorReadContinue), noErr);
  EXPECT_EQ(host_->Call(formatSelectorReadLayerContinue), noErr);
  // The count runs on from the first file, so still 3 means that the failed one delivered nothing.
  EXPECT_EQ(host_->faults().CallCount(HostCall::kAdvanceState), 3);
  host_->file().Close();
  host_->CheckSequenceEnd("the selectors");
  EXPECT_TRUE(host_->violations().empty()) << host_->violations().Report();
}

}  // namespace

namespace {

// What the command-line host asks of an open: layers handed over one at a
// time, read start alone, documents refused by size, a cancel.
TEST_F(OpenHarness, TakenLayersAreTheKeptOnesAndTheDocumentKeepsOnlyTheirNames) {
  const Bytes file = ThreeFrames();
  const OpenDocument kept = Open(file);
  ASSERT_EQ(kept.result, noErr);
  std::vector<std::vector<uint8_t>> taken;
  OpenOptions options;
  options.take_layer = [&](const OpenLayer& layer, int32_t index, int32_t count) {
    // The layers taken so far number the next one, which proves the order 0, 1, 2 with no gap or
    // repeat.
    EXPECT_EQ(index, int32_t(taken.size()));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(layer.name, kept.layers[size_t(index)].name);
    // Uses the transparency plane of the earlier open, since the streamed document is not there
    // until Open returns.
    taken.push_back(layer.image.ToRgba(kept.transparency_plane));
  };
  const OpenDocument streamed = Open(file, options);
  ASSERT_EQ(streamed.result, noErr);
  ASSERT_EQ(taken.size(), 3u);
  ASSERT_EQ(streamed.layers.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(taken[i], kept.LayerRgba(i));
    EXPECT_EQ(streamed.layers[i].name, kept.layers[i].name);
    // Capacity and not size: a cleared vector could still hold its memory.
    EXPECT_EQ(streamed.layers[i].image.samples.capacity(), 0u);
  }
  // The layers came first, so the composite is them merged, in both forms.
  EXPECT_TRUE(streamed.composite.delivered);
  EXPECT_EQ(streamed.CompositeRgba(), kept.CompositeRgba());
}

// A composite that read continue delivers whole reaches take_composite from
// the plug-in's pixels, and the document keeps no copy; layers first, read
// continue finds no frame and the composite is the layers merged.
TEST_F(OpenHarness, ATakenCompositeIsTheKeptOneAndTheDocumentHoldsNoCopy) {
  const Bytes still = test_webp::EncodeStill(7, 5, test_webp::TestPattern(7, 5), true);
  const Bytes animation = ThreeFrames();
  struct Case {
    const char* name;
    // A reference, so the two files must outlive the table of cases.
    const Bytes& file;
    bool read_continue_first;
    bool taken;
  };
  const Case cases[] = {
      {"still", still, false, true},
      {"animation, read continue first", animation, true, true},
      {"animation, layers first", animation, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOptions options;
    options.read_continue_first = c.read_continue_first;
    // Opened before take_composite is set, so that this document keeps its pixels as the
    // reference.
    const OpenDocument kept = Open(c.file, options);
    ASSERT_EQ(kept.result, noErr);
    std::vector<std::vector<uint8_t>> taken;
    options.take_composite = [&](const ImageView& composite) {
      taken.push_back(ToRgba(composite, kept.transparency_plane));
    };
    const OpenDocument streamed = Open(c.file, options);
    ASSERT_EQ(streamed.result, noErr);
    EXPECT_TRUE(streamed.composite.delivered);
    if (c.taken) {
      ASSERT_EQ(taken.size(), 1u);
      EXPECT_EQ(taken[0], kept.CompositeRgba());
      EXPECT_EQ(streamed.composite.samples.capacity(), 0u);
    } else {
      EXPECT_TRUE(taken.empty());
      EXPECT_EQ(streamed.CompositeRgba(), kept.CompositeRgba());
    }
  }
}

TEST_F(OpenHarness, DescribeOnlyTakesNoFrameButTellsSizeAndFrameCount) {
  OpenOptions options;
  options.describe_only = true;
  const OpenDocument document = Open(ThreeFrames(), options);
  ASSERT_EQ(document.result, noErr);
  EXPECT_EQ(document.width, 10);
  EXPECT_EQ(document.height, 8);
  EXPECT_EQ(document.layer_count, 3);
  EXPECT_TRUE(document.layers.empty());
  EXPECT_FALSE(document.composite.delivered);
  EXPECT_TRUE(document.composite.samples.empty());
}

TEST_F(OpenHarness, DocumentTheHostRefusesGetsReadFinishAndNoFrame) {
  struct Case {
    const char* name;
    // Zero switches a limit off, so each case is refused by one limit alone.
    int32_t largest_side;
    uint64_t memory_limit;
    const char* refusal;
  };
  // Ten by eight, four planes: the composite and a layer need 640 bytes.
  const Case cases[] = {
      {"too wide", 9, 0, "a canvas of 10 x 8 is larger than 9 pixels a side"},
      {"too big for memory", 0, 639, "a canvas of 10 x 8 needs 0 MiB, more than the 0 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOptions options;
    options.largest_side = c.largest_side;
    options.memory_limit = c.memory_limit;
    const OpenDocument document = Open(ThreeFrames(), options);
    EXPECT_EQ(document.result, memFullErr);
    // Tests for a prefix; the rest of the message is left open. Both amounts read 0 MiB because
    // 640 and 639 bytes are far below one.
    EXPECT_EQ(document.refusal.rfind(c.refusal, 0), 0u) << document.refusal;
    EXPECT_TRUE(document.layers.empty());
  }
  // Both limits are inclusive: a side of 10 and 640 bytes are exactly what the file needs.
  OpenOptions just_enough;
  just_enough.largest_side = 10;
  just_enough.memory_limit = 640;
  EXPECT_EQ(Open(ThreeFrames(), just_enough).result, noErr);
}

TEST_F(OpenHarness, CancelRefusesTheNextDeliveryAndTheOpenEndsCancelled) {
  int deliveries = 0;
  OpenOptions options;
  // True on the second question only. Were the host to ask again, it would hear false, and the
  // count of 2 below would fail.
  options.cancelled = [&deliveries] { return ++deliveries == 2; };
  const OpenDocument document = Open(ThreeFrames(), options);
  EXPECT_EQ(document.result, userCanceledErr);
  EXPECT_EQ(deliveries, 2);
  // The plug-in is usable for the next file.
  EXPECT_EQ(Open(ThreeFrames()).result, noErr);
}

}  // namespace
