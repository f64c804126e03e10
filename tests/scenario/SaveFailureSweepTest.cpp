// Every host call of a replayed save failed in turn: a still document and an
// animated one, each with EXIF, XMP and a colour profile, all kept.

#include <fstream>
#include <iterator>

#include "host/SaveSequence.h"
#include "tests/scenario/FailureSweep.h"
#include "tests/scenario/ScenarioSupport.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RgbaImage Picture(int32_t width, int32_t height, uint8_t seed) {
  RgbaImage image{width, height, {}};
  image.rgba.resize(size_t(width) * height * 4);
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = uint8_t(i * 13 + seed);
  return image;
}

Document WithMetadata(Document document) {
  document.properties[MakeFourCC("EXIF")] = std::string("Exif\0\0MM\0*", 10);
  document.properties[MakeFourCC("xmpd")] = "<x:xmpmeta/>";
  document.has_color_profile = true;
  document.color_profile = std::string(96, 'p');
  return document;
}

SweepExpectation StillSaveExpectation(const SweptCall& call) {
  if (AnswersNothing(call)) return {{noErr}};
  switch (call.kind) {
    case HostCall::kAcquireChannelPortsSuite:
      // Acquired once, on the session's first call, and not tried again: the
      // session cannot read pixels any more.
      return {{errPlugInHostInsufficient}, true, errPlugInHostInsufficient};
    case HostCall::kAcquireBufferSuite:
    case HostCall::kAcquireHandleSuite:
    case HostCall::kAcquirePropertySuite:
      return {{-1}};
    case HostCall::kBufferNew:
    case HostCall::kHandleNew:
      return {{memFullErr}};
    case HostCall::kHandleSetLock:
    case HostCall::kHandleProcLock:
      return {{vLckdErr}};
    case HostCall::kChannelPortsCanRead:
    case HostCall::kChannelPortsReadPixels:
      return {{errPlugInHostInsufficient}};
    case HostCall::kPropertyGet:
    case HostCall::kHandleGetSize:
      // A property that cannot be read counts as absent.
      return {{noErr}, false};
    case HostCall::kDescriptorOpenRead:
    case HostCall::kDescriptorGetValue:
      // Settings that cannot be read keep their previous values.
      return {{noErr}, false};
    case HostCall::kDescriptorOpenWrite:
    case HostCall::kDescriptorPut:
      return {{noErr}};
    case HostCall::kDescriptorCloseRead:
    case HostCall::kDescriptorCloseWrite:
      return {{errPlugInHostInsufficient}};  // the close's own code, as injected
    case HostCall::kTestAbort:
      return {{userCanceledErr}};  // the user cancelled at that poll
    default:
      return {};
  }
}

// Gathering the layers reports a failed read before the last layer's as -20:
// the list came out short. Memory that runs out stays -108 on any layer.
SweepExpectation AnimationSaveExpectation(const SweptCall& call) {
  SweepExpectation expected = StillSaveExpectation(call);
  const bool reading =
      call.kind == HostCall::kChannelPortsCanRead || call.kind == HostCall::kChannelPortsReadPixels;
  if (reading && call.selector == formatSelectorWriteStart) expected.results.insert(writErr);
  if (call.kind == HostCall::kAcquireChannelPortsSuite) expected.next_result = writErr;
  return expected;
}

void SweepSave(const Document& document, std::function<SweepExpectation(const SweptCall&)> expect) {
  const std::string path = WriteScratchFile("swept.webp", "");
  const SaveRequest request = ReplayedSaveRequest(document, path, {82, 2, true, true, true, false});
  SweepSequence sequence;
  sequence.run = [&](SimulatedHost& host) {
    const SaveOutcome outcome = RunSave(host, request);
    EXPECT_EQ(outcome.file_problem, "");
    EXPECT_FALSE(outcome.recorded && outcome.result != 0) << "a failed save recorded settings";
    return SweepOutcome{outcome.result, FileBytes(path)};
  };
  sequence.expect = std::move(expect);
  sequence.check_failed = [&](const SweptCall& call, const SweepOutcome& failed) {
    // Before the single write nothing may reach the file; a failure after it
    // (recording the settings at write finish) cannot take the file back.
    const bool before_write =
        call.selector != formatSelectorWriteContinue && call.selector != formatSelectorWriteFinish;
    if (failed.result != 0 && before_write) {
      EXPECT_EQ(failed.fingerprint, "") << "a failed save wrote to the file";
    }
  };
  EXPECT_GT(RunFailureSweep(ModuleUnderTest(), sequence), 10);
}

TEST(SaveFailureSweep, StillWithMetadata) {
  SweepSave(WithMetadata(MakeDocument({Picture(9, 6, 0)}, {u"Background"}, plugInModeRGBColor, 8)),
            StillSaveExpectation);
}

Document Animation(int16_t mode, int32_t depth) {
  std::vector<RgbaImage> frames;
  std::vector<std::u16string> names;
  for (int i = 0; i < 3; ++i) {
    frames.push_back(Picture(8, 5, uint8_t(i * 50)));
    names.push_back(AsciiToUtf16("Frame " + std::to_string(i + 1) + " (" +
                                 std::to_string(60 + i * 20) + " ms)"));
  }
  return WithMetadata(MakeDocument(frames, names, mode, depth));
}

TEST(SaveFailureSweep, AnimationWithMetadata) {
  SweepSave(Animation(plugInModeRGBColor, 8), AnimationSaveExpectation);
}

// Deeper documents are read at their depth and converted to 8 bits, each
// buffer a pixel-memory request of its own; the host numbers their mode
// either way.
TEST(SaveFailureSweep, DeepDocumentsWithMetadata) {
  for (const int32_t depth : {16, 32}) {
    for (const int16_t mode : {plugInModeRGBColor, DeepRgbMode(depth)}) {
      SCOPED_TRACE(testing::Message() << depth << " bits, mode " << mode);
      SweepSave(WithMetadata(MakeDocument({Picture(9, 6, 0)}, {u"Background"}, mode, depth)),
                StillSaveExpectation);
    }
  }
  SweepSave(Animation(plugInModeRGB48, 16), AnimationSaveExpectation);
}

}  // namespace
