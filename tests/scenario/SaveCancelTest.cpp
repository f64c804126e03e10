// The host's progress bar and cancel button during write start: the reports
// rise to the end, and a cancel at any poll stops the save with
// userCanceledErr, holds nothing and leaves the old file as it was; a cancel
// while the layers are gathered reads none of the layers after it.

#include <fstream>
#include <iterator>

#include "host/SaveSequence.h"
#include "tests/scenario/ScenarioSupport.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Document Frames(size_t count, int32_t size) {
  std::vector<RgbaImage> images;
  std::vector<std::u16string> names;
  for (size_t i = 0; i < count; ++i) {
    RgbaImage image{size, size, std::vector<uint8_t>(size_t(size) * size * 4)};
    for (size_t j = 0; j < image.rgba.size(); ++j) image.rgba[j] = uint8_t(j * 11 + i * 40);
    images.push_back(image);
    names.push_back(AsciiToUtf16("Frame " + std::to_string(i + 1) + " (70 ms)"));
  }
  return MakeDocument(images, count == 1 ? std::vector<std::u16string>{u"Background"} : names,
                      plugInModeRGBColor, 8);
}

SaveRequest Replay(const Document& document, const std::string& path) {
  SaveRequest request = ReplayedSaveRequest(document, path);
  request.output_access = FileAccess::kWriteOnly;  // the host keeps the file as it is
  return request;
}

enum class Poll { kFirst, kMiddle, kLast };

struct CancelCase {
  const char* name;
  size_t frames;
  Poll poll;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class SaveCancel : public testing::TestWithParam<CancelCase> {};

TEST_P(SaveCancel, StopsWithUserCanceledAndKeepsTheOldFile) {
  const CancelCase& c = GetParam();
  const Document document = Frames(c.frames, 48);
  const std::string old_file = "the file as it was before the save";
  const std::string path = WriteScratchFile("cancelled.webp", old_file);

  int polls = 0;
  {
    // A clean save counts the polls; its reports rise and end at the total
    // (the host records any other course as a violation).
    SimulatedHost host(ModuleUnderTest());
    const SaveOutcome outcome = RunSave(host, Replay(document, WriteScratchFile("clean.webp", "")));
    ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
    polls = host.faults().CallCount(HostCall::kTestAbort);
    ASSERT_GE(polls, 3);
    EXPECT_EQ(host.faults().CallCount(HostCall::kProgress), polls);
    host.CheckTeardown();
    EXPECT_NO_HOST_VIOLATIONS(host);
  }

  const int nth = c.poll == Poll::kFirst ? 1 : c.poll == Poll::kLast ? polls : (polls + 1) / 2;
  SimulatedHost host(ModuleUnderTest());
  host.faults().FailCall(HostCall::kTestAbort, nth);
  const SaveOutcome outcome = RunSave(host, Replay(document, path));
  EXPECT_EQ(outcome.result, userCanceledErr);
  EXPECT_EQ(outcome.failed_step, "write start");
  EXPECT_EQ(host.faults().CallCount(HostCall::kTestAbort), nth) << "polled on after the cancel";
  EXPECT_FALSE(outcome.recorded);
  EXPECT_EQ(FileBytes(path), old_file);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

INSTANTIATE_TEST_SUITE_P(, SaveCancel,
                         testing::Values(CancelCase{"StillAtTheFirstPoll", 1, Poll::kFirst},
                                         CancelCase{"StillInTheMiddle", 1, Poll::kMiddle},
                                         CancelCase{"StillAtTheLastPoll", 1, Poll::kLast},
                                         CancelCase{"AnimationAtTheFirstPoll", 4, Poll::kFirst},
                                         CancelCase{"AnimationInTheMiddle", 4, Poll::kMiddle},
                                         CancelCase{"AnimationAtTheLastPoll", 4, Poll::kLast}),
                         [](const auto& info) { return std::string(info.param.name); });

// The layers are polled after each one is read: a cancel at the n-th poll
// leaves the host with the reads of n layers, four channels each (red,
// green, blue and transparency), of the four.
TEST(SaveCancelWhileGathering, ReadsNoLayerAfterTheCancel) {
  const Document document = Frames(4, 16);
  {
    SimulatedHost host(ModuleUnderTest());
    const SaveOutcome outcome = RunSave(host, Replay(document, WriteScratchFile("clean.webp", "")));
    ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
    EXPECT_EQ(host.faults().CallCount(HostCall::kChannelPortsReadPixels), 16);
  }
  for (int poll = 1; poll <= 4; ++poll) {
    SCOPED_TRACE("cancelled at poll " + std::to_string(poll));
    SimulatedHost host(ModuleUnderTest());
    host.faults().FailCall(HostCall::kTestAbort, poll);
    const SaveOutcome outcome =
        RunSave(host, Replay(document, WriteScratchFile("cancelled.webp", "")));
    EXPECT_EQ(outcome.result, userCanceledErr);
    EXPECT_EQ(host.faults().CallCount(HostCall::kChannelPortsReadPixels), 4 * poll);
    host.CheckTeardown();
    EXPECT_NO_HOST_VIOLATIONS(host);
  }
}

}  // namespace
