// Saving through the loaded module: the whole sequence as a replayed action
// runs it, refusals at options prepare, animation detection, the recorded
// descriptor, output failures and every host failure along a save.

#include <webp/decode.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "host/SaveSequence.h"
#include "tests/scenario/ScenarioSupport.h"
#include "tests/support/WebPContainer.h"

namespace {

// Byte i is i * 7 + seed modulo 256, alpha included: with seed 0 the first pixel is 0, 7, 14, 21.
// The picture is therefore partly transparent, and layers with different seeds differ in each
// byte. Widening width first keeps the size product out of 32-bit arithmetic.
RgbaImage Picture(int32_t width, int32_t height, uint8_t seed = 0) {
  RgbaImage image{width, height, {}};
  image.rgba.resize(size_t(width) * height * 4);
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = uint8_t(i * 7 + seed);
  return image;
}

// The one layer's name carries no duration, so these documents save as still images. Mode and
// depth go to MakeDocument as given, while the source picture stays 8-bit.
Document StillDocument(int32_t width, int32_t height, int16_t mode = plugInModeRGBColor,
                       int32_t depth = 8) {
  return MakeDocument({Picture(width, height)}, {u"Background"}, mode, depth);
}

// A document of `count` layers, each named with a duration.
Document LayeredDocument(size_t count, int32_t size = 4, int32_t duration_ms = 40) {
  std::vector<RgbaImage> images;
  std::vector<std::u16string> names;
  for (size_t i = 0; i < count; ++i) {
    // The seed wraps after 256 layers, but neighbouring layers still differ, so no frame repeats
    // the one before it.
    images.push_back(Picture(size, size, uint8_t(i)));
    // Gives names such as "Frame 1 (40 ms)"; the duration in brackets is what makes a layer count
    // as an animation frame.
    names.push_back(AsciiToUtf16("Frame " + std::to_string(i + 1) + " (" +
                                 std::to_string(duration_ms) + " ms)"));
  }
  return MakeDocument(images, names, plugInModeRGBColor, 8);
}

// A file that cannot be opened reads as an empty string, just like an empty file. Tests that
// expect "" therefore create the file empty first.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t count = 0;
  // The search resumes one byte after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa". It scans raw bytes and knows nothing of chunk borders, so a tag inside a
  // payload would count as well.
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

TEST(SaveScenario, AReplayedSaveUsesTheScriptedSettingsAndRecordsTheSixKeys) {
  SimulatedHost host(ModuleUnderTest());
  const Document document = StillDocument(9, 7);
  const std::string path = WriteScratchFile("still.webp", "");
  const ActionSaveSettings scripted{100, 0, false, true, false, false};
  const SaveOutcome outcome = RunSave(host, ReplayedSaveRequest(document, path, scripted));
  ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
  EXPECT_EQ(outcome.file_problem, "");
  EXPECT_EQ(outcome.write_continue_calls, 1);
  ASSERT_TRUE(outcome.recorded);
  // The descriptor must equal the one built from the scripted settings, so a key that is missing,
  // extra or changed fails here.
  EXPECT_EQ(outcome.recorded_descriptor, SaveSettingsDescriptor(scripted))
      << DescribeEntries(outcome.recorded_descriptor);
  // Bytes 0 to 11 hold "RIFF", the size and "WEBP", so the first chunk's tag starts at 12. Finding
  // VP8L there also shows that the file has no extended header chunk in front of the image.
  EXPECT_EQ(FileBytes(path).substr(12, 4), "VP8L");  // quality 100 is lossless
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

struct RefusalCase {
  const char* name;
  int16_t mode;
  int32_t width;
  int32_t height;
  const char* message;
  // 16777215 is the largest value that the 24-bit duration field of a WebP frame can hold.
  size_t frames = 0;  // above 0: an animation of frames that last 16777215 ms each
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SaveRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SaveRefusal, OptionsPrepareRefusesWithAMessageAndNothingIsWritten) {
  const RefusalCase& c = GetParam();
  SimulatedHost host(ModuleUnderTest());
  // An animation case uses only frames, width and message: the frames are width x width, and
  // LayeredDocument fixes the mode to RGB.
  const Document document = c.frames > 0 ? LayeredDocument(c.frames, c.width, 16777215)
                                         : StillDocument(c.width, c.height, c.mode);
  const std::string path = WriteScratchFile("refused.webp", "");
  const SaveOutcome outcome = RunSave(host, ReplayedSaveRequest(document, path));
  EXPECT_EQ(outcome.result, errReportString);
  EXPECT_EQ(outcome.failed_step, "options prepare");
  EXPECT_EQ(outcome.error_string, c.message);
  EXPECT_FALSE(outcome.recorded);
  EXPECT_EQ(FileBytes(path), "");
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

// Each size case is one pixel over the limit on one side and 1 on the other, so only that side can
// cause the refusal. For the animation, 128 frames of 16777215 ms last 2147483520 ms and would
// still fit; 130 last 2181037950 ms and do not.
INSTANTIATE_TEST_SUITE_P(
    , SaveRefusal,
    testing::Values(RefusalCase{"Grayscale", plugInModeGrayScale, 4, 4,
                                "Image > Mode is not RGB Color"},
                    RefusalCase{"Cmyk", plugInModeCMYKColor, 4, 4, "Image > Mode is not RGB Color"},
                    RefusalCase{"Wider", plugInModeRGBColor, 16384, 1,
                                "WebP images can be at most 16383 x 16383 pixels"},
                    RefusalCase{"Taller", plugInModeRGBColor, 1, 16384,
                                "WebP images can be at most 16383 x 16383 pixels"},
                    RefusalCase{"AnimationPastTheEncodersClock", plugInModeRGBColor, 1, 1,
                                "A WebP animation can last at most 2147483647 ms (about 24.8 "
                                "days) in all",
                                130}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(SaveScenario, LayersWithDurationsAreAnAnimationUpTo4095) {
  struct Case {
    size_t layers;
    bool last_unnamed;  // its name carries no duration
    size_t frames;      // 0: a still image
  };
  // A single layer stays a still image even when its name has a duration, and one layer without a
  // duration turns the whole document into a still. At 4096 layers the save is not refused: it
  // succeeds as a still image.
  for (const Case& c : {Case{1, false, 0}, Case{2, false, 2}, Case{3, true, 0},
                        Case{4095, false, 4095}, Case{4096, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.layers << (c.last_unnamed ? " with one unnamed" : ""));
    SimulatedHost host(ModuleUnderTest());
    // Layers of 2 x 2 pixels need 16 bytes each, which keeps the cases with thousands of layers
    // small.
    Document document = LayeredDocument(c.layers, 2);
    if (c.last_unnamed) document.layers.back().name = u"Layer 3";
    const std::string path = WriteScratchFile("layers.webp", "");
    const SaveOutcome outcome = RunSave(host, ReplayedSaveRequest(document, path));
    ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
    EXPECT_EQ(outcome.file_problem, "");
    const std::string bytes = FileBytes(path);
    // An animated WebP stores one ANMF chunk per frame and a still image has none, so the count
    // tells the two apart.
    EXPECT_EQ(Count(bytes, "ANMF"), c.frames);
    host.CheckTeardown();
    EXPECT_NO_HOST_VIOLATIONS(host);
  }
}

// Raw samples at the edges of the host's ranges, saved losslessly: 16-bit
// values shift down by 7 and cap at 255, floats scale by 255 and clamp. The
// host numbers the document's mode RGB (3) or by its depth (11, 16).
TEST(SaveScenario, DeepSamplesConvertByTheHostsRanges) {
  struct Case {
    int32_t depth;
    std::vector<double> red;  // one row of pixels; green and blue are 0
    std::vector<uint8_t> expected_red;
  };
  // In the 16-bit row 32768 >> 7 is 256 and gets capped, 32640 >> 7 is exactly 255, and 32639 >> 7
  // drops to 254; 128 is the smallest value that gives 1. In the float row 0.5 * 255 is 127.5 and
  // rounds up to 128, 0.2 gives 51, and 2.0 and -0.5 are clamped to the ends.
  const Case cases[] = {
      {16, {32768, 32767, 32640, 32639, 128, 127}, {255, 255, 255, 254, 1, 0}},
      {32, {0.5, 1.0, 2.0, -0.5, 0.0, 0.2}, {128, 255, 255, 0, 0, 51}},
  };
  for (const Case& c : cases) {
    for (const int16_t mode : {plugInModeRGBColor, DeepRgbMode(c.depth)}) {
      SCOPED_TRACE(testing::Message() << c.depth << " bits, mode " << mode);
      // The document is built by hand because Picture makes 8-bit samples only. It gets composite
      // planes for red, green and blue and no alpha plane, which is why the decoded alpha must be
      // 255.
      Document document;
      document.width = static_cast<int32_t>(c.red.size());
      document.height = 1;
      document.mode = mode;
      document.depth = c.depth;
      for (int16_t type : {ctRed, ctGreen, ctBlue}) {
        const size_t sample_bytes = size_t(c.depth / 8);
        auto samples = std::make_shared<std::vector<uint8_t>>(c.red.size() * sample_bytes);
        // Only the red plane is filled; the loop ends at once for green and blue, whose vectors
        // start out zeroed.
        for (size_t x = 0; x < c.red.size() && type == ctRed; ++x) {
          uint8_t* at = &(*samples)[x * sample_bytes];
          if (c.depth == 16) {
            const uint16_t v = uint16_t(c.red[x]);
            // The plane is a byte buffer, so samples are copied in with memcpy, in the machine's
            // own byte order, and not written through a cast pointer.
            std::memcpy(at, &v, sizeof v);
          } else {
            const float v = float(c.red[x]);
            std::memcpy(at, &v, sizeof v);
          }
        }
        document.composite.push_back(DocumentPlane{type, std::move(samples), 0, sample_bytes});
      }
      SimulatedHost host(ModuleUnderTest());
      const std::string path = WriteScratchFile("deep.webp", "");
      const SaveOutcome outcome =
          RunSave(host, ReplayedSaveRequest(document, path,
                                            ActionSaveSettings{100, 1, false, false, false, true}));
      ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
      const std::string bytes = FileBytes(path);
      int width = 0, height = 0;
      uint8_t* rgba = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     &width, &height);
      ASSERT_NE(rgba, nullptr);
      // The width must match before the loop, which uses x as an index into expected_red.
      ASSERT_EQ(width, document.width);
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(rgba[x * 4], c.expected_red[x]) << "pixel " << x;
        EXPECT_EQ(rgba[x * 4 + 3], 255);  // no transparency: opaque
      }
      // WebPDecodeRGBA allocates the buffer itself, and libwebp's own function has to release it.
      WebPFree(rgba);
      host.CheckTeardown();
      EXPECT_NO_HOST_VIOLATIONS(host);
    }
  }
}

TEST(SaveScenario, WideDocumentsAndOlderHostsSave) {
  struct Case {
    int32_t width;
    int32_t height;
    bool host_lacks_32bit;
  };
  // 16383 is the widest image the format allows, one less than the refused width above. The case
  // without 32-bit coordinates is small enough for its coordinates to fit in 16 bits.
  for (const Case& c : {Case{9000, 3, false}, Case{16383, 2, false}, Case{300, 200, true}}) {
    SCOPED_TRACE(c.width);
    SimulatedHost host(ModuleUnderTest());
    const Document document = StillDocument(c.width, c.height);
    const std::string path = WriteScratchFile("wide.webp", "");
    SaveRequest request = ReplayedSaveRequest(document, path);
    request.host_lacks_32bit_coordinates = c.host_lacks_32bit;
    const SaveOutcome outcome = RunSave(host, request);
    ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
    EXPECT_EQ(outcome.file_problem, "");
    host.CheckTeardown();
    EXPECT_NO_HOST_VIOLATIONS(host);
  }
}

// A picture of the most detail at the highest lossy quality with Fastest:
// libwebp's first try overflows the 512 KiB of the format's first partition
// (the block modes), and the save encodes it again with libwebp's remedy.
// The file decodes to the picture's size, the progress never runs back and
// the file stays within the estimate (the host checks both).
TEST(SaveScenario, APictureThatOverflowsTheFirstPartitionSaves) {
  SimulatedHost host(ModuleUnderTest());
  const int32_t side = 4096;
  const Document document =
      MakeDocument({RgbaImage{side, side, test_webp::SaturatedNoise(side, side, false)}},
                   {u"Background"}, plugInModeRGBColor, 8);
  const std::string path = WriteScratchFile("detail.webp", "");
  ActionSaveSettings settings;
  settings.quality = 97;
  settings.compression = 0;
  const SaveOutcome outcome = RunSave(host, ReplayedSaveRequest(document, path, settings));
  ASSERT_EQ(outcome.result, 0) << outcome.failed_step << ": " << outcome.error_string;
  EXPECT_EQ(outcome.file_problem, "");
  const std::string file = FileBytes(path);
  int width = 0;
  int height = 0;
  uint8_t* decoded =
      WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &width, &height);
  EXPECT_NE(decoded, nullptr);
  WebPFree(decoded);
  EXPECT_EQ(width, side);
  EXPECT_EQ(height, side);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

// Whether any plane of the merged image, or of any layer, still has pixels.
bool PixelsLeft(const Document& document, bool merged) {
  std::vector<const std::vector<DocumentPlane>*> lists;
  if (merged) lists = {&document.composite, &document.transparency};
  for (const DocumentLayer& layer : document.layers) {
    if (!merged) lists.push_back(&layer.composite);
    if (!merged) lists.push_back(&layer.transparency);
  }
  for (const auto* planes : lists) {
    for (const DocumentPlane& plane : *planes) {
      if (plane.pixels) return true;
    }
  }
  return false;
}

// A host that lets go of what the plug-in has read saves the same file: the
// plug-in reads every list once, at write start, and nothing after that.
TEST(SaveScenario, PixelsReleasedOnceReadGiveTheSameFile) {
  struct Case {
    const char* name;
    Document (*make)();
    bool merged_read;  // an animation reads its layers only
  };
  const Case cases[] = {
      {"a single picture, its own merged image", [] { return StillDocument(9, 7); }, true},
      {"an animation", [] { return LayeredDocument(3, 6); }, false},
  };
  for (const auto& [name, make, merged_read] : cases) {
    SCOPED_TRACE(name);
    SimulatedHost host(ModuleUnderTest());
    Document whole = make();
    const std::string kept = WriteScratchFile("kept.webp", "");
    ASSERT_EQ(RunSave(host, ReplayedSaveRequest(whole, kept)).result, 0);
    EXPECT_TRUE(PixelsLeft(whole, false));

    Document released = make();
    const std::string path = WriteScratchFile("released.webp", "");
    SaveRequest request = ReplayedSaveRequest(released, path);
    request.release_read_pixels = &released;
    const SaveOutcome outcome = RunSave(host, request);
    ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
    EXPECT_EQ(FileBytes(path), FileBytes(kept));
    EXPECT_EQ(released.layers.size(), whole.layers.size());
    host.CheckTeardown();
    EXPECT_NO_HOST_VIOLATIONS(host);
    EXPECT_FALSE(PixelsLeft(released, false));
    EXPECT_NE(PixelsLeft(released, true), merged_read);
  }
}

// Once read whole, a list's channels (and those of a list sharing their
// pixels) are served no more: a second read is the plug-in's fault.
TEST(SaveScenario, AReadOfReleasedPixelsIsAViolation) {
  SimulatedHost host(ModuleUnderTest());
  Document document = StillDocument(3, 2);
  DocumentDescriptor descriptor(document);
  descriptor.ServePorts(host);
  descriptor.ReleaseReadPixels(&document);
  const Ptr block = host.buffers().New(6);
  PixelMemoryDesc destination{block, 24, 8, 0, 8};
  auto read = [&](const ReadChannelDesc* channel) {
    VRect rect{0, 0, 2, 3};
    return host.hooks().read_pixels(channel->port, 0, &rect, &destination);
  };
  const ReadImageDocumentDesc* desc = descriptor.get();
  for (const ReadChannelDesc* c = desc->mergedCompositeChannels; c != nullptr; c = c->next) {
    EXPECT_EQ(read(c), 0);
  }
  EXPECT_EQ(read(desc->mergedTransparency), 0);
  EXPECT_TRUE(host.violations().empty());
  EXPECT_FALSE(PixelsLeft(document, true));
  EXPECT_FALSE(PixelsLeft(document, false));
  EXPECT_NE(read(desc->mergedCompositeChannels), 0);
  EXPECT_NE(read(desc->layersDescriptor->compositeChannelsList), 0);
  ASSERT_EQ(host.violations().texts().size(), 2u);
  EXPECT_NE(host.violations().texts()[0].find("the merged image read after the host let go"),
            std::string::npos);
  EXPECT_NE(host.violations().texts()[1].find("layer 0 read after the host let go"),
            std::string::npos);
  host.buffers().Dispose(block);
  host.hooks().read_pixels = nullptr;
  host.hooks().can_read = nullptr;
}

TEST(SaveScenario, AnOutputThatCannotBeWrittenFailsWithWritErr) {
  SimulatedHost host(ModuleUnderTest());
  const Document document = StillDocument(5, 5);
  const std::string read_only = WriteScratchFile("read-only.webp", "old contents");
  SaveRequest request = ReplayedSaveRequest(document, read_only);
  request.output_access = FileAccess::kRead;
  SaveOutcome outcome = RunSave(host, request);
  EXPECT_EQ(outcome.result, writErr);
  EXPECT_EQ(outcome.failed_step, "write continue");
  EXPECT_FALSE(outcome.recorded);
  EXPECT_EQ(FileBytes(read_only), "old contents");
  // The plug-in is still usable.
  const std::string path = WriteScratchFile("after.webp", "");
  outcome = RunSave(host, ReplayedSaveRequest(document, path));
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.file_problem, "");
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

struct FaultCase {
  const char* name;
  HostCall call;
  // Counts calls of this kind from 1, so 2 with kBufferNew lets the first allocation succeed and
  // fails the second.
  int nth;
  // 0 means the save survives the failure: a property that cannot be fetched counts as absent, and
  // scripted settings that cannot be read do not stop the save.
  int16_t expected;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SaveFault : public testing::TestWithParam<FaultCase> {};

// A still save with all three kinds of metadata kept, one host failure
// injected: the named result, no file, nothing leaked, and the next save works.
TEST_P(SaveFault, EndsWithTheNamedResultAndLeavesTheHostClean) {
  const FaultCase& c = GetParam();
  SimulatedHost host(ModuleUnderTest());
  Document document = StillDocument(6, 5);
  document.properties[MakeFourCC("EXIF")] = "Exif\0\0MM";
  document.properties[MakeFourCC("xmpd")] = "<x:xmpmeta/>";
  document.has_color_profile = true;
  document.color_profile = std::string(128, 'c');
  const auto keep_all = ActionSaveSettings{80, 1, true, true, true, true};
  const std::string path = WriteScratchFile("fault.webp", "");
  // Armed before the first save and meant for one call only; the second save on the same host has
  // to run through without a failure.
  host.faults().FailCall(c.call, c.nth);
  const SaveOutcome failed = RunSave(host, ReplayedSaveRequest(document, path, keep_all));
  EXPECT_EQ(failed.result, c.expected) << failed.failed_step;
  EXPECT_EQ(failed.file_problem, "");
  // Some failures leave a written file: closing the write descriptor fails only after the data is
  // out, and tolerated failures end in a normal save. The file must be empty only if write
  // continue was never reached.
  if (failed.write_continue_calls == 0) {
    EXPECT_EQ(FileBytes(path), "");
  }
  EXPECT_FALSE(failed.recorded && failed.result != 0);

  const SaveOutcome next = RunSave(host, ReplayedSaveRequest(document, path, keep_all));
  EXPECT_EQ(next.result, 0) << next.failed_step;
  EXPECT_EQ(next.file_problem, "");
  const std::string bytes = FileBytes(path);
  // One chunk of each kind makes 3. The search is case-sensitive, so the "Exif" that opens the
  // EXIF payload is not counted, and the XMP tag needs its trailing space because chunk tags are
  // four characters long.
  EXPECT_EQ(Count(bytes, "EXIF") + Count(bytes, "XMP ") + Count(bytes, "ICCP"), 3u);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

// The calls of a replayed still save in order: the EXIF and XMP properties
// (each a Handle.SetLock pair), the profile lock, the pixel buffer, three
// channel reads and the data-transfer block.
INSTANTIATE_TEST_SUITE_P(
    , SaveFault,
    testing::Values(
        FaultCase{"PixelBuffer", HostCall::kBufferNew, 1, memFullErr},
        FaultCase{"TransferBlock", HostCall::kBufferNew, 2, memFullErr},
        FaultCase{"BufferSuite", HostCall::kAcquireBufferSuite, 1, -1},
        FaultCase{"PropertySuite", HostCall::kAcquirePropertySuite, 1, -1},
        FaultCase{"HandleSuite", HostCall::kAcquireHandleSuite, 1, -1},
        FaultCase{"PropertyMissing", HostCall::kPropertyGet, 1, 0},
        FaultCase{"PropertyLock", HostCall::kHandleSetLock, 1, vLckdErr},
        FaultCase{"ProfileLock", HostCall::kHandleProcLock, 1, vLckdErr},
        FaultCase{"CanRead", HostCall::kChannelPortsCanRead, 2, errPlugInHostInsufficient},
        FaultCase{"ReadPixels", HostCall::kChannelPortsReadPixels, 3, errPlugInHostInsufficient},
        FaultCase{"CloseReadDescriptor", HostCall::kDescriptorCloseRead, 1,
                  errPlugInHostInsufficient},
        FaultCase{"OpenReadDescriptor", HostCall::kDescriptorOpenRead, 1, 0},
        FaultCase{"ValueFetch", HostCall::kDescriptorGetValue, 1, 0},
        FaultCase{"CloseWriteDescriptor", HostCall::kDescriptorCloseWrite, 1,
                  errPlugInHostInsufficient}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
