// What the plug-in saves, judged by the reference tools: `dwebp` decodes it
// (exactly at quality 100, at cwebp's PSNR for the same settings when lossy),
// `webpinfo` passes it, and `webpmux -info` / `-get` show the kept chunks,
// frames, durations and loop count.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameEncoder.h"
#include "host/SaveSequence.h"
#include "tests/support/ModuleUnderTest.h"
#include "tests/support/ReferenceTools.h"
#include "tests/support/WebPContainer.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_tools::Bytes;
using test_tools::Quoted;
using fs_path = std::filesystem::path;

// Both sides are odd and no multiple of 16, so a lossy picture ends in partial macroblocks and
// half-covered chroma samples at its right and bottom edges.
constexpr int kWidth = 67;
constexpr int kHeight = 45;

RgbaImage Image(const Bytes& rgba, int width = kWidth, int height = kHeight) {
  return RgbaImage{width, height, rgba};
}

// Peak signal-to-noise ratio in decibels over all bytes, alpha included. If every byte is off by
// one, the mean squared error is 1 and the result is 10 * log10(65025), about 48.1. A size
// mismatch or an empty picture gives 0, so a failed decode falls below the thresholds of the
// tests.
double Psnr(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double error = 0;
  for (size_t i = 0; i < a.size(); ++i) error += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  // Equal pictures would divide by zero; a finite 99 keeps the comparisons between two results
  // usable.
  if (error == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / error);
}

class SaveReferenceTools : public ::testing::Test {
 protected:
  std::string Run(const std::string& command) { return test_tools::Run(command, dir_ / "log"); }

  // Saves the document as a replayed action with these settings; the save
  // must succeed without a contract violation.
  fs_path Save(const Document& document, const ActionSaveSettings& settings) {
    // The counter gives each save of a test its own name. Decode derives its output from that
    // name, so saved-1.webp becomes saved-1.pam and no earlier result is overwritten.
    const fs_path path = dir_ / ("saved-" + std::to_string(++files_) + ".webp");
    SimulatedHost host(ModuleUnderTest());
    const SaveOutcome outcome =
        RunSave(host, ReplayedSaveRequest(document, path.string(), settings));
    // These checks do not end the function: a failed save is recorded and the path is still
    // returned, so the caller goes on to its own checks.
    EXPECT_EQ(outcome.result, 0) << outcome.failed_step;
    EXPECT_EQ(outcome.file_problem, "");
    host.CheckTeardown();
    EXPECT_TRUE(host.violations().empty()) << host.violations().Report();
    return path;
  }

  // PAM carries the alpha channel along with the colours, so the result can be compared with the
  // RGBA source byte for byte.
  Bytes Decode(const fs_path& file) {
    const fs_path pam = dir_ / (file.stem().string() + ".pam");
    Run("dwebp -pam " + Quoted(file) + " -o " + Quoted(pam));
    return test_tools::ReadPam(pam).rgba;
  }

  test_files::TempDir dir_;
  int files_ = 0;
};

struct LosslessCase {
  const char* name;
  int32_t depth;
  bool alpha;
};

// GoogleTest finds this by its signature and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const LosslessCase& c, std::ostream* os) { *os << c.name; }

class SaveLossless : public SaveReferenceTools,
                     public ::testing::WithParamInterface<LosslessCase> {};

// 8-bit values go into 16- and 32-bit documents in the host's ranges and come
// back by the plug-in's conversion exactly, so quality 100 is exact at every depth.
TEST_P(SaveLossless, QualityHundredDecodesToTheDocumentExactly) {
  const LosslessCase& c = GetParam();
  Bytes rgba = test_webp::TestPattern(kWidth, kHeight);
  // The same changed pattern makes the document and serves as the expected result, so the
  // comparison covers the alpha bytes in these cases too.
  if (!c.alpha) rgba = test_webp::Opaque(rgba);
  const Document document =
      MakeDocument({Image(rgba)}, {u"Background"}, plugInModeRGBColor, c.depth);
  const fs_path file = Save(document, ActionSaveSettings{100, 1});
  EXPECT_EQ(Decode(file), rgba);
  EXPECT_NE(Run("webpinfo " + Quoted(file)).find("No error detected."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    , SaveLossless,
    ::testing::Values(LosslessCase{"Rgb8", 8, false}, LosslessCase{"Rgba8", 8, true},
                      LosslessCase{"Rgb16", 16, false}, LosslessCase{"Rgba16", 16, true},
                      LosslessCase{"Rgb32", 32, false}, LosslessCase{"Rgba32", 32, true}),
    [](const ::testing::TestParamInfo<LosslessCase>& info) { return info.param.name; });

TEST_F(SaveReferenceTools, NinetyEightAndNinetyNineAreNearLossless) {
  const Bytes rgba = test_webp::TestPattern(kWidth, kHeight);
  const Document document = MakeDocument({Image(rgba)}, {}, plugInModeRGBColor, 8);
  for (int quality : {98, 99}) {
    SCOPED_TRACE(quality);
    const fs_path file = Save(document, ActionSaveSettings{quality, 1});
    const Bytes bytes = test_tools::ReadBytes(file);
    // The RIFF header takes 12 bytes: "RIFF", the size and "WEBP". The next four name the first
    // chunk, and VP8L there means the lossless format is still used below quality 100, with the
    // loss coming from the pixels' preparation.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "VP8L");
    EXPECT_GT(Psnr(Decode(file), rgba), 38.0);
  }
}

// Quality 75 gives 75 * 100 / 97 = 77.319588 for cwebp and 75 / 2 + 50 = 87 for alpha, the half
// dropped; quality 97 gives 100 and 98.
struct LossyCase {
  int32_t quality;
  int32_t compression;
  // cwebp's settings for the same file, from the dialog's tables: quality
  // times 100/97, method 1, 4 or 6 (slowest with sharp YUV), alpha quality
  // half the quality plus 50.
  const char* cwebp_settings;
};

void PrintTo(const LossyCase& c, std::ostream* os) {
  *os << "quality " << c.quality << ", compression " << c.compression;
}

class SaveLossy : public SaveReferenceTools, public ::testing::WithParamInterface<LossyCase> {};

// The same quality, method and alpha quality given to cwebp reach the same PSNR.
TEST_P(SaveLossy, MatchesCwebpWithTheSameSettings) {
  const LossyCase& c = GetParam();
  const Bytes rgba = test_webp::TestPattern(kWidth, kHeight);
  const Document document = MakeDocument({Image(rgba)}, {}, plugInModeRGBColor, 8);
  const fs_path ours = Save(document, ActionSaveSettings{c.quality, c.compression});

  const fs_path input = dir_ / "in.pam";
  const fs_path theirs = dir_ / "cwebp.webp";
  test_tools::WritePam(input, kWidth, kHeight, rgba);
  Run(std::string("cwebp -quiet ") + c.cwebp_settings + " " + Quoted(input) + " -o " +
      Quoted(theirs));

  const double our_psnr = Psnr(Decode(ours), rgba);
  const double their_psnr = Psnr(Decode(theirs), rgba);
  // If neither file could be decoded both values would be 0 and pass this check; the lower bound
  // that follows catches that.
  EXPECT_NEAR(our_psnr, their_psnr, 0.1);
  EXPECT_GT(our_psnr, 10.0);  // a decoded picture, not noise, even at quality 0
}

INSTANTIATE_TEST_SUITE_P(, SaveLossy,
                         ::testing::Values(LossyCase{0, 1, "-q 0 -m 4 -alpha_q 50"},
                                           LossyCase{50, 0, "-q 51.546391 -m 1 -alpha_q 75"},
                                           LossyCase{75, 1, "-q 77.319588 -m 4 -alpha_q 87"},
                                           LossyCase{75, 2,
                                                     "-q 77.319588 -m 6 -alpha_q 87 -sharp_yuv"},
                                           LossyCase{97, 1, "-q 100 -m 4 -alpha_q 98"}),
                         [](const ::testing::TestParamInfo<LossyCase>& info) {
                           // Quality 75 occurs twice, so the compression is part of the name:
                           // Q75K1 and Q75K2. Test names within a suite must be unique.
                           return "Q" + std::to_string(info.param.quality) + "K" +
                                  std::to_string(info.param.compression);
                         });

TEST_F(SaveReferenceTools, KeepFlagsPutExactlyTheKeptChunksInContainerOrder) {
  const Bytes rgba = test_webp::Opaque(test_webp::TestPattern(kWidth, kHeight));
  Document document = MakeDocument({Image(rgba)}, {}, plugInModeRGBColor, 8);
  // The payload has zero bytes inside; a std::string made directly from the literal would end
  // after "Exif".
  const std::string exif = test_files::Literal("Exif\0\0II*\0exif-payload");
  // 37 bytes, an odd length: RIFF pads such a chunk with one byte that does not count in its size,
  // so the extracted chunk must come back without it.
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  const std::string icc(300, '\x5a');
  document.properties[MakeFourCC("EXIF")] = exif;
  document.properties[MakeFourCC("xmpd")] = xmp;
  document.has_color_profile = true;
  document.color_profile = icc;

  // All off: the encoder's own file, byte for byte.
  WriteConfig plain;
  // EncodeStill is given blue first, so red and blue trade places in a copy and the RGBA original
  // stays as the document's source.
  Bytes bgra = rgba;
  for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  // A buffer over the test's own bytes, which it lets go of before it goes:
  // they are no host block.
  PixelBuffer pixels;
  pixels.data = bgra.data();
  // Strides are in bits: four 8-bit channels make 32 per pixel and 32 * 67 = 2144 per row.
  pixels.rowBits = 32 * kWidth;
  pixels.colBits = 32;
  pixels.depth = 8;
  pixels.width = kWidth;
  pixels.height = kHeight;
  pixels.channels = 4;
  pixels.mode = plugInModeRGBColor;
  WebPData encoder_file{nullptr, 0};
  const bool encoded = EncodeStill(pixels, plain, &encoder_file);
  // This comes before the assertion because a failed ASSERT returns at once, and the buffer would
  // then be destroyed while still pointing at the vector's bytes.
  pixels.data = nullptr;
  ASSERT_TRUE(encoded);
  const Bytes expected_plain(encoder_file.bytes, encoder_file.bytes + encoder_file.size);
  WebPFree(const_cast<uint8_t*>(encoder_file.bytes));
  // The document holds all three kinds of metadata here, so equality also shows that none leaks
  // in. It relies on a default WriteConfig encoding like quality 75 with compression 1.
  EXPECT_EQ(test_tools::ReadBytes(Save(document, ActionSaveSettings{75, 1})), expected_plain);

  struct Case {
    bool exif, xmp, icc;
    std::vector<std::string> chunks;
  };
  // Extended files start with VP8X, the colour profile precedes the image data, and EXIF and XMP
  // follow it. The pixels are opaque, so no ALPH chunk is listed. Comparing whole lists catches
  // extra chunks as well as absent ones.
  const Case cases[] = {
      {true, false, false, {"VP8X", "VP8 ", "EXIF"}},
      {false, true, true, {"VP8X", "ICCP", "VP8 ", "XMP "}},
      {true, true, true, {"VP8X", "ICCP", "VP8 ", "EXIF", "XMP "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.exif << c.xmp << c.icc);
    const fs_path file = Save(document, ActionSaveSettings{75, 1, c.exif, c.xmp, c.icc});
    std::vector<std::string> order;
    for (const test_webp::Chunk& chunk : test_webp::ChunksOf(test_tools::ReadBytes(file))) {
      order.push_back(chunk.fourcc);
    }
    EXPECT_EQ(order, c.chunks);
    const std::string info = Run("webpmux -info " + Quoted(file));
    // Comparing two truth values checks both directions: a kept chunk must be reported and a
    // dropped one must not.
    EXPECT_EQ(info.find("ICC profile") != std::string::npos, c.icc) << info;
    EXPECT_EQ(info.find("EXIF metadata") != std::string::npos, c.exif) << info;
    EXPECT_EQ(info.find("XMP metadata") != std::string::npos, c.xmp) << info;
    struct Kept {
      bool kept;
      const char* what;
      const std::string* bytes;
    };
    for (const Kept& k :
         {Kept{c.exif, "exif", &exif}, Kept{c.xmp, "xmp", &xmp}, Kept{c.icc, "icc", &icc}}) {
      if (!k.kept) continue;
      const fs_path out = dir_ / (std::string(k.what) + ".bin");
      Run(std::string("webpmux -get ") + k.what + " " + Quoted(file) + " -o " + Quoted(out));
      const Bytes got = test_tools::ReadBytes(out);
      EXPECT_EQ(std::string(got.begin(), got.end()), *k.bytes) << k.what;
    }
  }
}

TEST_F(SaveReferenceTools, AnimationsKeepFramesDurationsAndTheLoopCount) {
  std::vector<RgbaImage> frames;
  std::vector<std::u16string> names;
  const int durations[] = {100, 0, 250};
  for (int i = 0; i < 3; ++i) {
    Bytes rgba = test_webp::TestPattern(kWidth, kHeight);
    // Shifts red by 60 per frame, wrapping at 256: in the third frame 230 + 120 = 350 becomes 94.
    // The frames must differ, as the encoder may merge equal ones and the count would no longer be
    // 3.
    for (size_t k = 0; k < rgba.size(); k += 4) rgba[k] = uint8_t(rgba[k] + 60 * i);
    frames.push_back(Image(rgba));
    // The durations reach the plug-in through the layer names, such as "Frame 3 (250 ms)".
    names.push_back(AsciiToUtf16("Frame " + std::to_string(i + 1) + " (" +
                                 std::to_string(durations[i]) + " ms)"));
  }
  const Document document = MakeDocument(frames, names, plugInModeRGBColor, 8);
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    const fs_path file = Save(document, ActionSaveSettings{100, 1, false, false, false, loop});
    const std::string info = Run("webpmux -info " + Quoted(file));
    EXPECT_NE(info.find("Number of frames: 3"), std::string::npos) << info;
    // In WebP a loop count of 0 means repeating forever, and 1 means playing once.
    EXPECT_NE(info.find(loop ? "Loop Count : 0" : "Loop Count : 1"), std::string::npos) << info;
    // The animation encoder gives a frame of no time the shortest duration
    // the format shows, so the next frame starts at the same instant.
    const std::vector<int> listed = test_tools::ListedDurations(info);
    // Ends the test on a wrong count, since the lines after it index the list.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], 100);
    EXPECT_EQ(listed[2], 250);
    EXPECT_NE(Run("webpinfo " + Quoted(file)).find("No error detected."), std::string::npos);
  }
}

}  // namespace
