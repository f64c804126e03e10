// Files made by the reference tools open exactly as the tools and libwebp's
// animation decoder show them: stills pixel for pixel against `dwebp -pam`,
// animations layer by layer against the decoder's canvases, with the
// durations `webpmux -info` lists and the metadata `webpmux -set` put in.

#include <string>
#include <vector>

#include "tests/support/OpenHarness.h"
#include "tests/support/ReferenceTools.h"
#include "tests/support/TinyGif.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_tools::Bytes;
using test_tools::Quoted;
using fs_path = std::filesystem::path;

// Shared steps for files made by the command-line tools. Inputs, outputs and the log lie in dir_,
// and the tests differ in how they make the file that is then opened.
class OpenReferenceFiles : public OpenHarness {
 protected:
  // Returns the text the command printed, which ExpectAnimationOpens parses for the frame list.
  std::string Run(const std::string& command) { return test_tools::Run(command, dir_ / "log"); }

  // Writes the pixels as a PAM file, with alpha, for the encoders to read; rgba must hold width *
  // height * 4 bytes.
  fs_path Input(const std::string& name, int width, int height, const Bytes& rgba) {
    const auto path = dir_ / name;
    test_tools::WritePam(path, width, height, rgba);
    return path;
  }

  // The layers must be the decoder's canvases, named with the listed
  // durations; some frames cover only part of the canvas.
  void ExpectAnimationOpens(const fs_path& file) {
    const Bytes bytes = test_tools::ReadBytes(file);
    const test_webp::DecodedFile reference = test_webp::DecodeFrames(bytes);
    const std::vector<test_tools::ListedFrame> listed =
        test_tools::ListedFrames(Run("webpmux -info " + Quoted(file)));
    // The loops below use one index for the list, the decoded frames and the layers, so their
    // counts must agree before anything is indexed.
    ASSERT_EQ(listed.size(), reference.frames.size());
    ASSERT_GE(listed.size(), 2u);
    size_t partial = 0;
    for (const test_tools::ListedFrame& frame : listed) {
      // Smaller than the canvas in one dimension is enough to count as partial.
      if (frame.width < reference.width || frame.height < reference.height) ++partial;
    }
    // If all frames filled the canvas, a reader that never composes frames could still match the
    // decoder, and the test would prove less than it should.
    EXPECT_GT(partial, 0u) << "every frame covers the whole canvas";

    const OpenDocument document = Open(bytes);
    ASSERT_EQ(document.result, noErr);
    ASSERT_EQ(document.layers.size(), reference.frames.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      // The duration comes from webpmux's list, not from the decoder's timestamps, so the layer
      // names are checked against a second source.
      const std::string name =
          "Frame " + std::to_string(i + 1) + " (" + std::to_string(listed[i].duration) + " ms)";
      EXPECT_EQ(document.layers[i].name, std::u16string(name.begin(), name.end()));
      EXPECT_EQ(document.LayerRgba(i), reference.frames[i].rgba);
    }
  }
};

// One cwebp run: name becomes the test's suffix, options go into the command as they stand, and
// alpha false makes the input opaque first.
struct StillTool {
  const char* name;
  const char* options;
  bool alpha;
};

class OpenCwebpFile : public OpenReferenceFiles, public ::testing::WithParamInterface<StillTool> {};

TEST_P(OpenCwebpFile, EqualsDwebpPixelForPixelAlphaIncluded) {
  const StillTool& tool = GetParam();
  Bytes rgba = test_webp::TestPattern(67, 45);
  if (!tool.alpha) rgba = test_webp::Opaque(rgba);
  const auto input = Input("in.pam", 67, 45, rgba);
  const auto file = dir_ / "still.webp";
  const auto decoded = dir_ / "still.pam";
  Run(std::string("cwebp ") + tool.options + " " + Quoted(input) + " -o " + Quoted(file));
  Run("dwebp -pam " + Quoted(file) + " -o " + Quoted(decoded));
  // The reference is dwebp's output, not the input pattern, because the lossy and near-lossless
  // options change pixels. Any difference left is then between the two readers of the same file.
  const test_tools::RgbaImage reference = test_tools::ReadPam(decoded);

  const OpenDocument document = Open(test_tools::ReadBytes(file));
  ASSERT_EQ(document.result, noErr);
  EXPECT_EQ(document.width, reference.width);
  EXPECT_EQ(document.height, reference.height);
  EXPECT_TRUE(document.layers.empty());
  EXPECT_EQ(document.CompositeRgba(), reference.rgba);
}

// With -exact cwebp keeps the colour of fully transparent pixels, which it may otherwise change to
// compress better.
INSTANTIATE_TEST_SUITE_P(Cwebp, OpenCwebpFile,
                         ::testing::Values(StillTool{"lossy", "-q 75", false},
                                           StillTool{"lossy_alpha", "-q 60", true},
                                           StillTool{"lossless", "-lossless", false},
                                           StillTool{"lossless_alpha", "-lossless -exact", true},
                                           StillTool{"near_lossless", "-near_lossless 40", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames that change only part of the picture, so that the encoder stores
// sub-rectangles with offsets and the decoder has to compose the canvas.
std::vector<Bytes> ChangingFrames(int width, int height, int count) {
  // The picture is carried from frame to frame, so patches pile up. Frame f paints 6 columns from
  // 3f and 5 rows from 2f: frame 1 covers columns 3 to 8 and rows 2 to 6, overlapping frame 0 in
  // columns 3 to 5 and rows 2 to 4. The loop conditions clip patches at the picture's edge.
  std::vector<Bytes> frames;
  Bytes rgba = test_webp::TestPattern(width, height);
  for (int f = 0; f < count; ++f) {
    for (int y = 2 * f; y < 2 * f + 5 && y < height; ++y) {
      for (int x = 3 * f; x < 3 * f + 6 && x < width; ++x) {
        uint8_t* pixel = &rgba[(size_t(y) * width + x) * 4];
        pixel[0] = uint8_t(40 * f);
        // Odd frames get alpha 90. Where such a patch overlaps the opaque one before it, blending
        // could not lower the alpha, so the pixels have to be replaced.
        pixel[3] = uint8_t(f % 2 == 0 ? 255 : 90);
      }
    }
    frames.push_back(rgba);
  }
  return frames;
}

// file_options stand once, before the inputs; frame_options are repeated in front of each input.
struct AnimationTool {
  const char* name;
  const char* file_options;
  const char* frame_options;
};

class OpenImg2webpFile : public OpenReferenceFiles,
                         public ::testing::WithParamInterface<AnimationTool> {};

TEST_P(OpenImg2webpFile, LayersAreTheDecodersCanvasesWithTheListedDurations) {
  const AnimationTool& tool = GetParam();
  // One duration per frame: the loop indexes this array by frame, so it must have at least as many
  // entries as ChangingFrames returns.
  const int durations[] = {80, 250, 40, 1000};
  std::string command = std::string("img2webp ") + tool.file_options;
  const std::vector<Bytes> frames = ChangingFrames(40, 30, 4);
  // img2webp applies frame options to the inputs that follow them, so the duration has to precede
  // its picture, as in "-d 250 -lossless" before frame1.pam.
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto input = Input("frame" + std::to_string(i) + ".pam", 40, 30, frames[i]);
    command +=
        " -d " + std::to_string(durations[i]) + " " + tool.frame_options + " " + Quoted(input);
  }
  const auto file = dir_ / "animation.webp";
  Run(command + " -o " + Quoted(file));
  ExpectAnimationOpens(file);
}

INSTANTIATE_TEST_SUITE_P(Img2webp, OpenImg2webpFile,
                         ::testing::Values(AnimationTool{"lossy", "", "-lossy -q 70"},
                                           AnimationTool{"lossless", "", "-lossless"},
                                           AnimationTool{"mixed", "-mixed", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenReferenceFiles, Gif2webpAnimationsWithPartialFramesAndDisposal) {
  // Four RGB colours, red, green, blue and white, picked by the indices 0 to 3.
  const uint8_t palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<test_gif::Frame> frames(3);
  // The index count must equal width times height: 12 * 8 = 96 here, then 5 * 3 = 15 and 4 * 4 =
  // 16.
  frames[0] = {0, 0, 12, 8, std::vector<uint8_t>(96), 10, 1, -1};
  for (size_t i = 0; i < frames[0].indices.size(); ++i) frames[0].indices[i] = uint8_t(i % 4);
  // Covers columns 2 to 6 and rows 2 to 4. The last frame starts at column 6, row 4, so the two
  // share one pixel.
  frames[1] = {2, 2, 5, 3, std::vector<uint8_t>(15, 1), 25, 2, 3};
  // Entry 7 of a frame 5 wide is its row 1, column 2, which is column 4, row 3 of the canvas.
  frames[1].indices[7] = 3;  // a transparent hole shows the frame below
  frames[2] = {6, 4, 4, 4, std::vector<uint8_t>(16, 2), 4, 1, -1};
  const auto gif = dir_ / "in.gif";
  const std::string bytes = test_gif::Write(12, 8, palette, frames);
  test_tools::WriteBytes(gif, bytes.data(), bytes.size());

  // The three runs write the same path; each file is opened and compared before the next run
  // replaces it.
  for (const char* options : {"", "-lossy", "-mixed"}) {
    SCOPED_TRACE(std::string("gif2webp ") + options);
    const auto file = dir_ / "from-gif.webp";
    Run(std::string("gif2webp ") + options + " " + Quoted(gif) + " -o " + Quoted(file));
    ExpectAnimationOpens(file);
  }
}

TEST_F(OpenReferenceFiles, WebpmuxChunksArriveAsExactlyThoseBytes) {
  const auto input = Input("in.pam", 16, 16, test_webp::TestPattern(16, 16));
  const auto plain = dir_ / "plain.webp";
  Run("cwebp -q 80 " + Quoted(input) + " -o " + Quoted(plain));
  // The payload has NUL bytes inside, at which a string built from a plain char pointer would end.
  // Its leading "Exif" and two NULs must arrive as well, not be stripped.
  const std::string exif = test_files::Literal("Exif\0\0II*\0\x08\0\0\0\0\0\0\0\0\0");
  const std::string xmp = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta/>";
  const std::string icc(test_files::Literal("\0\0\x01\xe8lcms\x04\x30\0\0mntrRGB XYZ \x07\xe7") +
                        std::string(97, '\x11'));
  test_tools::WriteBytes(dir_ / "exif.bin", exif.data(), exif.size());
  test_tools::WriteBytes(dir_ / "xmp.xml", xmp.data(), xmp.size());
  test_tools::WriteBytes(dir_ / "profile.icc", icc.data(), icc.size());
  const auto with_exif = dir_ / "exif.webp";
  const auto with_xmp = dir_ / "xmp.webp";
  const auto with_all = dir_ / "all.webp";
  // The runs form a chain, each adding one chunk to the file the previous one wrote: plain, then
  // EXIF, then XMP, then ICC. Their order matters, since a later run reads the earlier output.
  Run("webpmux -set exif " + Quoted(dir_ / "exif.bin") + " " + Quoted(plain) + " -o " +
      Quoted(with_exif));
  Run("webpmux -set xmp " + Quoted(dir_ / "xmp.xml") + " " + Quoted(with_exif) + " -o " +
      Quoted(with_xmp));
  Run("webpmux -set icc " + Quoted(dir_ / "profile.icc") + " " + Quoted(with_xmp) + " -o " +
      Quoted(with_all));

  const OpenDocument simple = Open(test_tools::ReadBytes(plain));
  ASSERT_EQ(simple.result, noErr);
  // The starting file carries no metadata, so what the second document holds can only come from
  // webpmux.
  EXPECT_FALSE(simple.exif || simple.xmp || simple.icc);

  const OpenDocument document = Open(test_tools::ReadBytes(with_all));
  ASSERT_EQ(document.result, noErr);
  // Comparing an optional with a string fails when the optional is empty, so presence and content
  // are checked at once.
  EXPECT_EQ(document.exif, exif);
  EXPECT_EQ(document.xmp, xmp);
  EXPECT_EQ(document.icc, icc);
}

}  // namespace
