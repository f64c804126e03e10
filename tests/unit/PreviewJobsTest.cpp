// The preview's jobs with a blocking encoder in place of the real one: each
// job runs on the worker until the test lets it finish or fail, or until it
// is stopped. The table drives requests, stops and the ends of jobs, and
// checks what the host's thread is handed: a stopped job's file never.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

#include "plugin/PreviewJobs.h"

namespace {

using Ended = PreviewJobs::Ended;

// The encoder's stand-in: a job waits for its verdict, or for the stop.
class BlockingEncoder {
 public:
  bool Compute(const WriteConfig& settings, PreviewJobImages* images, EncodeMonitor* monitor) {
    std::unique_lock<std::mutex> hold(lock_);
    started_.push_back(settings.quality);
    changed_.notify_all();
    while (verdicts_.empty() && monitor->MayGoOn()) {
      changed_.wait_for(hold, std::chrono::milliseconds(1));
    }
    if (verdicts_.empty()) return false;
    const bool finish = verdicts_.front();
    verdicts_.erase(verdicts_.begin());
    // The file is one byte: the quality it was made for.
    uint8_t* byte = static_cast<uint8_t*>(WebPMalloc(1));
    *byte = static_cast<uint8_t>(settings.quality);
    images->file = WebPData{byte, 1};
    return finish;
  }
  void Ended() {
    std::lock_guard<std::mutex> hold(lock_);
    ++ended_;
    changed_.notify_all();
  }
  // Lets the running job end and waits until it has.
  void Let(bool finish) {
    std::unique_lock<std::mutex> hold(lock_);
    const int ended = ended_;
    verdicts_.push_back(finish);
    changed_.notify_all();
    changed_.wait(hold, [&] { return ended_ > ended; });
  }
  // Waits for the `count`th end of a job.
  void WaitEnds(int count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return ended_ >= count; });
  }
  void WaitStarts(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return started_.size() >= count; });
  }
  std::vector<int> started() {
    std::lock_guard<std::mutex> hold(lock_);
    return started_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<bool> verdicts_;
  std::vector<int> started_;
  int ended_ = 0;
};

enum class Act { kRequest, kStop, kFinish, kFail, kTake, kFailPrepare };

struct Step {
  Act act;
  int quality;     // kRequest: the setting; kTake: the quality of the file handed over, 0 none
  Ended expected;  // kTake
};

WriteConfig Quality(int quality) {
  WriteConfig settings;
  settings.quality = quality;
  return settings;
}

}  // namespace

TEST(PreviewJobs, OnlyTheLastSettingsRunAndAStoppedJobIsNeverKept) {
  const Step steps[] = {
      // A job that completes is handed over.
      {Act::kRequest, 10, Ended::kNone},
      {Act::kFinish, 0, Ended::kNone},
      {Act::kTake, 10, Ended::kFinished},
      // Changes while a job runs: it stops, and only the last settings run.
      {Act::kRequest, 20, Ended::kNone},
      {Act::kRequest, 30, Ended::kNone},
      {Act::kRequest, 40, Ended::kNone},
      {Act::kTake, 0, Ended::kStopped},
      {Act::kFinish, 0, Ended::kNone},
      {Act::kTake, 40, Ended::kFinished},
      // A job that completed before the change reached it is not kept either.
      {Act::kRequest, 50, Ended::kNone},
      {Act::kFinish, 0, Ended::kNone},
      {Act::kRequest, 60, Ended::kNone},
      {Act::kTake, 0, Ended::kStopped},
      {Act::kFinish, 0, Ended::kNone},
      {Act::kTake, 60, Ended::kFinished},
      // A stop forgets the queued settings too.
      {Act::kRequest, 70, Ended::kNone},
      {Act::kRequest, 75, Ended::kNone},
      {Act::kStop, 0, Ended::kNone},
      {Act::kTake, 0, Ended::kStopped},
      // A job that fails hands over nothing.
      {Act::kRequest, 80, Ended::kNone},
      {Act::kFail, 0, Ended::kNone},
      {Act::kTake, 0, Ended::kFailed},
      // No memory for a job: it does not start.
      {Act::kFailPrepare, 90, Ended::kNone},
      {Act::kRequest, 95, Ended::kNone},
      {Act::kFinish, 0, Ended::kNone},
      {Act::kTake, 95, Ended::kFinished},
  };
  BlockingEncoder encoder;
  bool refuse_memory = false;
  PreviewJobs jobs(PreviewJobs::Steps{
      [&](PreviewJobImages*) { return !refuse_memory; },
      [&](const WriteConfig& settings, PreviewJobImages* images, EncodeMonitor* monitor) {
        return encoder.Compute(settings, images, monitor);
      },
      [&] { encoder.Ended(); }});
  PreviewJobImages shown;
  int kept_quality = 0;
  int taken = 0;
  int step_number = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << ++step_number);
    switch (step.act) {
      case Act::kRequest:
        EXPECT_TRUE(jobs.Request(Quality(step.quality)));
        EXPECT_FALSE(jobs.Idle());
        break;
      case Act::kFailPrepare:
        refuse_memory = true;
        EXPECT_FALSE(jobs.Request(Quality(step.quality)));
        refuse_memory = false;
        EXPECT_TRUE(jobs.Idle());
        break;
      case Act::kStop:
        jobs.Stop();
        break;
      case Act::kFinish:
      case Act::kFail:
        encoder.Let(step.act == Act::kFinish);
        break;
      case Act::kTake: {
        encoder.WaitEnds(++taken);
        WriteConfig settings;
        EXPECT_EQ(jobs.TakeEnded(&shown, &settings), step.expected);
        if (step.expected == Ended::kFinished) {
          EXPECT_EQ(settings.quality, step.quality);
          kept_quality = step.quality;
        }
        ASSERT_EQ(shown.file.size, 1u);
        EXPECT_EQ(shown.file.bytes[0], kept_quality) << "the shown file changed";
        WriteConfig unused;
        EXPECT_EQ(jobs.TakeEnded(&shown, &unused), Ended::kNone) << "one end, taken once";
        break;
      }
    }
  }
  EXPECT_TRUE(jobs.Idle());
  EXPECT_EQ(encoder.started(), (std::vector<int>{10, 20, 40, 50, 60, 70, 80, 95}));
  ReleasePreviewJobImages(&shown);
}

// The dialog may go while a job runs (the host destroys its window): the
// destructor stops the job and waits for the worker.
TEST(PreviewJobs, GoingAwayStopsTheRunningJobAndWaitsForIt) {
  BlockingEncoder encoder;
  {
    PreviewJobs jobs(PreviewJobs::Steps{
        [](PreviewJobImages*) { return true; },
        [&](const WriteConfig& settings, PreviewJobImages* images, EncodeMonitor* monitor) {
          return encoder.Compute(settings, images, monitor);
        },
        [&] { encoder.Ended(); }});
    ASSERT_TRUE(jobs.Request(Quality(5)));
    encoder.WaitStarts(1);
    ASSERT_TRUE(jobs.Request(Quality(6)));
  }
  EXPECT_EQ(encoder.started(), (std::vector<int>{5}));
}
