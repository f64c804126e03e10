// Every host call of an open failed in turn: a still file, and an animation
// with EXIF, XMP and a colour profile read as layers.

#include "host/OpenSequence.h"
#include "tests/scenario/FailureSweep.h"
#include "tests/scenario/ScenarioSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_webp::Bytes;

// The document an open built, history note aside (its time differs).
std::string Fingerprint(const OpenDocument& document) {
  std::string text = std::to_string(document.width) + "x" + std::to_string(document.height) +
                     " layers " + std::to_string(document.layer_count) + "\n";
  const std::vector<uint8_t> composite = document.CompositeRgba();
  text.append(composite.begin(), composite.end());
  for (size_t i = 0; i < document.layers.size(); ++i) {
    const std::vector<uint8_t> pixels = document.LayerRgba(i);
    text.append(pixels.begin(), pixels.end());
    const std::u16string name = document.layers[i].name.value_or(u"(none)");
    for (char16_t unit : name) text += char(unit);
    text += "\n";
  }
  for (const auto* metadata : {&document.exif, &document.xmp, &document.icc}) {
    text += metadata->has_value() ? "[" + **metadata + "]" : "(none)";
  }
  return text;
}

std::set<int32_t> OpenResults(const SweptCall& call) {
  if (AnswersNothing(call)) return {noErr};
  if (call.selector == formatSelectorReadFinish) {
    // The history note is dropped when its handle or the resource fails; only
    // a suite the host withholds ends read finish, through the entry's guard.
    if (call.kind == HostCall::kAcquireHandleSuite) return {-1};
    return {noErr};
  }
  switch (call.kind) {
    case HostCall::kAcquireBufferSuite:
    case HostCall::kAcquireHandleSuite:
    case HostCall::kAcquirePropertySuite:
      return {-1};
    case HostCall::kAcquireChannelPortsSuite:
      return {errPlugInHostInsufficient};
    case HostCall::kBufferNew:
    case HostCall::kHandleNew:
      return {memFullErr};
    case HostCall::kHandleSetLock:
    case HostCall::kHandleProcLock:
      return {vLckdErr};
    case HostCall::kPropertySet:
      return {errPlugInHostInsufficient};  // the host's own code, as injected
    case HostCall::kAdvanceState:
      return {readErr};  // the host's own code, as injected
    default:
      return {};
  }
}

void SweepOpen(const Bytes& file) {
  test_files::TempDir dir;
  const std::string path = (dir.path() / "swept.webp").string();
  test_files::WriteBytes(path, file);
  SweepSequence sequence;
  sequence.run = [&path](SimulatedHost& host) {
    OpenDocument document;
    std::string error;
    EXPECT_TRUE(OpenWebPFile(host, path, OpenOptions{}, &document, &error)) << error;
    return SweepOutcome{document.result, Fingerprint(document)};
  };
  sequence.expect = [](const SweptCall& call) { return SweepExpectation{OpenResults(call)}; };
  EXPECT_GT(RunFailureSweep(ModuleUnderTest(), sequence), 5);
}

TEST(OpenFailureSweep, StillFile) {
  SweepOpen(test_webp::EncodeStill(7, 5, test_webp::TestPattern(7, 5), false));
}

TEST(OpenFailureSweep, AnimationWithMetadata) {
  std::vector<test_webp::AnimationFrame> frames(3);
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i].width = 6;
    frames[i].height = 4;
    frames[i].rgba = test_webp::TestPattern(6, 4);
    frames[i].rgba[0] = uint8_t(i * 80);
    frames[i].duration = int(40 + 30 * i);
  }
  const Bytes animation = test_webp::MakeAnimation(6, 4, frames);
  SweepOpen(test_webp::WithMetadata(animation, test_files::Literal("Exif\0\0MM\0*\0\0\0\x08"),
                                    "<x:xmpmeta/>", test_files::Literal("\0\0\x02\x0clcms")));
}

}  // namespace
