/*
 * Encodes generated pictures as still WebP files in memory, opens them through the harness, and
 * checks the document that comes back. The parameterised test varies size, compression and alpha
 * and takes its expected pixels from a separate decode of the same file. The single tests encode
 * losslessly, so where they check pixels they compare with the source pattern directly. They cover
 * the layer route, extra bytes at the end of the file, and the history note.
 */
#include <regex>

#include "tests/support/OpenHarness.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_webp::Bytes;

struct StillCase {
  const char* name;
  int width, height;
  bool lossless;
  bool alpha;
};

class OpenStill : public OpenHarness, public ::testing::WithParamInterface<StillCase> {};

// Every still file opens as one 8-bit RGB frame with transparency, pixel for
// pixel what libwebp decodes, alpha included and not premultiplied.
TEST_P(OpenStill, DeliversTheDecodedPictureAsAFourPlaneRgbDocument) {
  const StillCase& c = GetParam();
  Bytes rgba = test_webp::TestPattern(c.width, c.height);
  // The opaque cases still expect four planes with transparency at index 3 below, so a file
  // without alpha must not yield a three-plane document.
  if (!c.alpha) rgba = test_webp::Opaque(rgba);
  const Bytes file = test_webp::EncodeStill(c.width, c.height, rgba, c.lossless);

  // The same file is opened in both call orders, and the result may not depend on which one the
  // host picks.
  for (bool continue_first : {false, true}) {
    SCOPED_TRACE(continue_first ? "read continue first" : "layers first");
    OpenOptions options;
    options.read_continue_first = continue_first;
    const OpenDocument document = Open(file, options);
    ASSERT_EQ(document.result, noErr);
    EXPECT_EQ(document.width, c.width);
    EXPECT_EQ(document.height, c.height);
    EXPECT_EQ(document.mode, plugInModeRGBColor);
    EXPECT_EQ(document.depth, 8);
    EXPECT_EQ(document.planes, 4);
    EXPECT_EQ(document.transparency_plane, 3);
    EXPECT_EQ(document.layer_count, 1);
    EXPECT_TRUE(document.layers.empty());
    // The reference is the decoded file and not rgba, because lossy encoding does not give the
    // source pixels back.
    EXPECT_EQ(document.CompositeRgba(), test_webp::DecodeFrames(file).frames.at(0).rgba);
    EXPECT_FALSE(document.exif || document.xmp || document.icc);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenStill,
                         ::testing::Values(StillCase{"lossy", 37, 23, false, false},
                                           StillCase{"lossy_alpha", 37, 23, false, true},
                                           StillCase{"lossless", 5, 9, true, false},
                                           StillCase{"lossless_alpha", 64, 3, true, true},
                                           StillCase{"one_pixel", 1, 1, true, true},
                                           StillCase{"wider_than_8192", 8200, 2, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenHarness, AStillThroughTheLayerSelectorsFillsOneUnnamedLayer) {
  const Bytes rgba = test_webp::TestPattern(6, 4);
  const Bytes file = test_webp::EncodeStill(6, 4, rgba, true);
  OpenOptions options;
  // Asks for the layer route even though the file has one frame; the parameterised test expects
  // that same kind of file to deliver no layers.
  options.layers_for_one_layer = true;
  const OpenDocument document = Open(file, options);
  ASSERT_EQ(document.result, noErr);
  ASSERT_EQ(document.layers.size(), 1u);
  EXPECT_FALSE(document.layers[0].name.has_value());
  EXPECT_EQ(document.LayerRgba(0), rgba);
  // Read continue came after the only frame was taken: the host shows the layer.
  EXPECT_EQ(document.CompositeRgba(), rgba);
}

TEST_F(OpenHarness, BytesAfterTheRiffPayloadAreIgnored) {
  const Bytes rgba = test_webp::TestPattern(4, 4);
  Bytes file = test_webp::EncodeStill(4, 4, rgba, true);
  // These eight bytes are added after encoding, so the size in the RIFF header does not count
  // them.
  file.insert(file.end(), {'t', 'r', 'a', 'i', 'l', 'i', 'n', 'g'});
  const OpenDocument document = Open(file);
  ASSERT_EQ(document.result, noErr);
  EXPECT_EQ(document.CompositeRgba(), rgba);
}

TEST_F(OpenHarness, EveryOpenAddsTheTimeOfOpeningAsItsHistoryNote) {
  const OpenDocument document =
      Open(test_webp::EncodeStill(2, 2, test_webp::TestPattern(2, 2), true));
  ASSERT_TRUE(document.history.has_value());
  // regex_match must cover the whole string, so the closing newline is required. The day is two
  // characters wide and padded with a space: " 7" and "17" match, "07" does not.
  EXPECT_TRUE(std::regex_match(*document.history,
                               std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                                          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                          "[ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] "
                                          "[1-9][0-9]{3}\n")))
      << *document.history;
}

}  // namespace
