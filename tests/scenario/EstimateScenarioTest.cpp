// Estimate through the loaded module: a bound from the document size, in 64
// bits, with the field's largest value when it does not fit; and saves of
// the content that costs the encoders most, each file checked by the host
// against the estimate before it.

#include <climits>
#include <random>

#include "host/EstimateSequence.h"
#include "host/SaveSequence.h"
#include "tests/scenario/ScenarioSupport.h"

namespace {

struct EstimateCase {
  const char* name;
  int32_t width;
  int32_t height;
  int16_t planes;
  int16_t plane_bytes;
  bool host_32bit;
  int32_t expected_max;
};

// The plug-in's settings are its defaults (lossy): 1024 bytes for every
// 16 x 16 macroblock begun, the alpha plane (a byte a pixel and 1024 for its
// codes) when the document has four planes, and 200 for the headers.
const EstimateCase kEstimateCases[] = {
    {"Small", 100, 50, 4, 1, true, 7 * 4 * 1024 + 5000 + 1024 + 200},
    {"SixteenBitFields", 100, 50, 4, 1, false, 7 * 4 * 1024 + 5000 + 1024 + 200},
    {"DeepSamplesCostNoMore", 100, 50, 4, 2, true, 7 * 4 * 1024 + 5000 + 1024 + 200},
    // In 32 bits these wrap.
    {"ProductOfTwoToTheThirtySecond", 65536, 65536, 1, 1, true, INT32_MAX},
    {"JustFits", 16384, 32752, 3, 1, true, 1024 * 2047 * 1024 + 200},
    {"OneMacroblockRowPastTheField", 16384, 32753, 3, 1, true, INT32_MAX},
    {"FarTooLarge", 300000, 300000, 4, 4, true, INT32_MAX},
    {"EmptyDocument", 0, 0, 4, 1, true, 1024 + 200},
};

void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

class EstimateScenario : public testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateScenario, ReportsTwentyToTheSizeBound) {
  const EstimateCase& c = GetParam();
  SimulatedHost host(ModuleUnderTest());
  DescribeDocumentForEstimate(&host.record(), c.width, c.height, c.planes, c.plane_bytes, 1);
  host.record().HostSupports32BitCoordinates = c.host_32bit ? 1 : 0;
  host.record().maxData = 1 << 20;
  int marker = 0;
  host.record().data = &marker;  // estimate start must leave no data request
  const EstimateOutcome outcome = RunEstimate(host);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(host.record().maxData, 0);
  EXPECT_EQ(outcome.continue_calls, 0);
  EXPECT_EQ(outcome.min_data_bytes, 20);
  EXPECT_EQ(outcome.max_data_bytes, c.expected_max);
  EXPECT_EQ(host.record().PluginUsing32BitCoordinates, c.host_32bit ? 1 : 0);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

INSTANTIATE_TEST_SUITE_P(Documents, EstimateScenario, testing::ValuesIn(kEstimateCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Content { kUniformNoise, kSaturatedNoise };
enum class Alpha { kOpaque, kUniformNoise, kSaturatedNoise };

RgbaImage Noise(int32_t width, int32_t height, Content content, Alpha alpha, uint32_t seed) {
  std::mt19937 random(seed);
  RgbaImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
  auto sample = [&](bool saturated) {
    return uint8_t(saturated ? (random() & 1) * 255 : random());
  };
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) image.rgba[i + c] = sample(content == Content::kSaturatedNoise);
    image.rgba[i + 3] = alpha == Alpha::kOpaque ? 255 : sample(alpha == Alpha::kSaturatedNoise);
  }
  return image;
}

struct CostlySave {
  std::string name;
  int32_t width;
  int32_t height;
  Content content;
  Alpha alpha;
  int32_t quality;
  int32_t compression;
  // 1: a still. More: layers named as frames, the first opaque and the
  // others with the alpha above, so that the merged image is opaque.
  int32_t frames = 1;
  size_t metadata_bytes = 0;  // EXIF, XMP and profile of this size each, all kept
  bool record_without_layer_count = false;
  // The record's plane count as a host may give it, whatever the merged
  // image's transparency: 0 leaves the host's.
  int16_t record_planes = 0;
};

void PrintTo(const CostlySave& c, std::ostream* os) { *os << c.name; }

std::vector<CostlySave> CostlySaves() {
  std::vector<CostlySave> saves;
  const char* const alpha_names[] = {"Opaque", "UniformAlpha", "SaturatedAlpha"};
  const char* const compression_names[] = {"Fastest", "Default", "Slowest"};
  // Every quality band (lossy up to 97, then the three lossless ones) and
  // every method, on the noise that costs most.
  for (int32_t quality : {0, 50, 75, 90, 96, 97, 98, 99, 100}) {
    for (int32_t compression : {0, 1, 2}) {
      for (Alpha alpha : {Alpha::kOpaque, Alpha::kUniformNoise}) {
        for (Content content : {Content::kUniformNoise, Content::kSaturatedNoise}) {
          saves.push_back(
              {std::string(content == Content::kUniformNoise ? "Uniform" : "Saturated") + "Q" +
                   std::to_string(quality) + compression_names[compression] +
                   alpha_names[int(alpha)],
               64, 64, content, alpha, quality, compression});
        }
      }
    }
  }
  // Sizes from one pixel to thin strips and whole macroblocks and past them.
  const std::pair<int32_t, int32_t> sizes[] = {{1, 1},   {2, 2},    {16, 16},  {17, 17},
                                               {300, 1}, {1, 300},  {4096, 1}, {1, 4096},
                                               {513, 3}, {512, 512}};
  for (const auto& [width, height] : sizes) {
    for (int32_t quality : {97, 100}) {
      for (Alpha alpha : {Alpha::kOpaque, Alpha::kUniformNoise, Alpha::kSaturatedNoise}) {
        saves.push_back({std::to_string(width) + "x" + std::to_string(height) + "Q" +
                             std::to_string(quality) + alpha_names[int(alpha)],
                         width, height, Content::kSaturatedNoise, alpha, quality, 0});
      }
    }
  }
  saves.push_back(
      {"Largest2048Q97Opaque", 2048, 2048, Content::kSaturatedNoise, Alpha::kOpaque, 97, 0});
  saves.push_back({"Largest2048Q100UniformAlpha", 2048, 2048, Content::kUniformNoise,
                   Alpha::kUniformNoise, 100, 0});
  // Translucent layers over an opaque merged image, lossy and lossless.
  for (int32_t quality : {97, 100}) {
    for (Alpha alpha : {Alpha::kUniformNoise, Alpha::kSaturatedNoise}) {
      saves.push_back({"Animation20FramesQ" + std::to_string(quality) + alpha_names[int(alpha)], 64,
                       64, Content::kSaturatedNoise, alpha, quality, 0, 20});
    }
  }
  saves.push_back({"AnimationWithoutTheRecordsLayerCount", 64, 64, Content::kSaturatedNoise,
                   Alpha::kUniformNoise, 97, 0, 20, 0, true});
  saves.push_back({"TransparentStillOnARecordOfThreePlanes", 1024, 1024, Content::kSaturatedNoise,
                   Alpha::kUniformNoise, 97, 0, 1, 0, false, 3});
  saves.push_back(
      {"BigMetadataOnAStill", 2, 2, Content::kSaturatedNoise, Alpha::kOpaque, 75, 1, 1, 1 << 20});
  saves.push_back({"BigOddMetadataOnAnAnimation", 8, 8, Content::kSaturatedNoise,
                   Alpha::kUniformNoise, 100, 1, 3, (1 << 20) + 1});
  return saves;
}

Document CostlyDocument(const CostlySave& c) {
  std::vector<RgbaImage> images;
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < c.frames; ++i) {
    const Alpha alpha = c.frames > 1 && i == 0 ? Alpha::kOpaque : c.alpha;
    images.push_back(Noise(c.width, c.height, c.content, alpha, uint32_t(i + 1)));
    names.push_back(c.frames == 1 ? u"Background"
                                  : AsciiToUtf16("Frame " + std::to_string(i + 1) + " (50 ms)"));
  }
  Document document = MakeDocument(std::move(images), names, plugInModeRGBColor, 8);
  if (c.metadata_bytes != 0) {
    document.properties[MakeFourCC("EXIF")] = std::string(c.metadata_bytes, 'e');
    document.properties[MakeFourCC("xmpd")] = std::string(c.metadata_bytes, 'x');
    document.has_color_profile = true;
    document.color_profile = std::string(c.metadata_bytes, 'p');
  }
  return document;
}

class SaveWithinEstimate : public testing::TestWithParam<CostlySave> {};

// The host checks the file against the estimate after every save, and
// reports a larger file as a violation.
TEST_P(SaveWithinEstimate, TheFileIsNoLargerThanTheEstimate) {
  const CostlySave& c = GetParam();
  SimulatedHost host(ModuleUnderTest());
  const Document document = CostlyDocument(c);
  const bool kept = c.metadata_bytes != 0;
  SaveRequest request =
      ReplayedSaveRequest(document, WriteScratchFile("costly.webp", ""),
                          ActionSaveSettings{c.quality, c.compression, kept, kept, kept, true});
  if (c.record_without_layer_count)
    request.adjust_record = [](FormatRecord& r) { r.layerData = 0; };
  if (c.record_planes != 0) {
    request.adjust_record = [planes = c.record_planes](FormatRecord& r) { r.planes = planes; };
  }
  const SaveOutcome outcome = RunSave(host, request);
  ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
  EXPECT_EQ(outcome.file_problem, "");
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

INSTANTIATE_TEST_SUITE_P(CostlyContent, SaveWithinEstimate, testing::ValuesIn(CostlySaves()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
