// The preview's jobs with a blocking encoder in place of the real one: each
// job runs on the worker until the test lets it finish or fail, or until it
// is stopped. The table drives requests, stops and the ends of jobs, and
// checks what the host's thread is handed: a stopped job's file never. Every
// wait has a deadline, so that a fault fails the test rather than hangs it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/PreviewJobs.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ended = PreviewJobs::Ended;

// Far longer than any wait of a working test takes, even under a sanitizer.
constexpr std::chrono::seconds kDeadline{10};

// The encoder's stand-in: a job waits for its verdict, or for the stop. As
// the real encoder, it hears the stop at its next question: a stop raised
// before the verdict arrives wins over it.
class BlockingEncoder {
 public:
  bool Compute(const WriteConfig& settings, PreviewJobImages* images, EncodeMonitor* monitor) {
    std::unique_lock<std::mutex> hold(lock_);
    started_.push_back(settings.quality);
    changed_.notify_all();
    const auto deadline = Clock::now() + kDeadline;
    while (verdicts_.empty() && monitor->MayGoOn()) {
      if (Clock::now() > deadline) {
        // Nobody stopped the job or gave a verdict: it ends, as a fault.
        ++abandoned_;
        return false;
      }
      changed_.wait_for(hold, std::chrono::milliseconds(1));
    }
    if (!monitor->MayGoOn()) return false;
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
  // Lets the running job end and waits until it has; false if it does not.
  bool Let(bool finish) {
    std::unique_lock<std::mutex> hold(lock_);
    const int ended = ended_;
    verdicts_.push_back(finish);
    changed_.notify_all();
    const bool done = changed_.wait_for(hold, kDeadline, [&] { return ended_ > ended; });
    // A verdict that no job took would decide the next one.
    verdicts_.clear();
    return done;
  }
  // Waits for the `count`th end of a job.
  bool WaitEnds(int count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, kDeadline, [&] { return ended_ >= count; });
  }
  bool WaitStarts(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, kDeadline, [&] { return started_.size() >= count; });
  }
  std::vector<int> started() {
    std::lock_guard<std::mutex> hold(lock_);
    return started_;
  }
  int ended() {
    std::lock_guard<std::mutex> hold(lock_);
    return ended_;
  }
  // Jobs that nothing stopped or ended before the deadline.
  int abandoned() {
    std::lock_guard<std::mutex> hold(lock_);
    return abandoned_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<bool> verdicts_;
  std::vector<int> started_;
  int ended_ = 0;
  int abandoned_ = 0;
};

enum class Act { kRequest, kStop, kFinish, kFail, kTake, kFailPrepare };

struct Step {
  Act act;
  int quality;     // kRequest: the setting; kTake: the quality of the file handed over, 0 none
  Ended expected;  // kTake
  int running;     // afterwards, the quality of the running job that was not stopped; 0 none
};

WriteConfig Quality(int quality) {
  WriteConfig settings;
  settings.quality = quality;
  return settings;
}

PreviewJobs::Steps StandIn(BlockingEncoder* encoder) {
  return PreviewJobs::Steps{
      [](PreviewJobImages*) { return true; },
      [encoder](const WriteConfig& settings, PreviewJobImages* images, EncodeMonitor* monitor) {
        return encoder->Compute(settings, images, monitor);
      },
      [encoder] { encoder->Ended(); }, nullptr};
}

}  // namespace

TEST(PreviewJobs, OnlyTheLastSettingsRunAndAStoppedJobIsNeverKept) {
  const Step steps[] = {
      // A job that completes is handed over; until it is taken it counts
      // as running.
      {Act::kRequest, 10, Ended::kNone, 10},
      {Act::kFinish, 0, Ended::kNone, 10},
      {Act::kTake, 10, Ended::kFinished, 0},
      // Changes while a job runs: it stops, and only the last settings run.
      {Act::kRequest, 20, Ended::kNone, 20},
      {Act::kRequest, 30, Ended::kNone, 0},
      {Act::kRequest, 40, Ended::kNone, 0},
      {Act::kTake, 0, Ended::kStopped, 40},
      {Act::kFinish, 0, Ended::kNone, 40},
      {Act::kTake, 40, Ended::kFinished, 0},
      // A job that completed before the change reached it is not kept either.
      {Act::kRequest, 50, Ended::kNone, 50},
      {Act::kFinish, 0, Ended::kNone, 50},
      {Act::kRequest, 60, Ended::kNone, 0},
      {Act::kTake, 0, Ended::kStopped, 60},
      {Act::kFinish, 0, Ended::kNone, 60},
      {Act::kTake, 60, Ended::kFinished, 0},
      // A stop forgets the queued settings too.
      {Act::kRequest, 70, Ended::kNone, 70},
      {Act::kRequest, 75, Ended::kNone, 0},
      {Act::kStop, 0, Ended::kNone, 0},
      {Act::kTake, 0, Ended::kStopped, 0},
      // A job that fails hands over nothing.
      {Act::kRequest, 80, Ended::kNone, 80},
      {Act::kFail, 0, Ended::kNone, 80},
      {Act::kTake, 0, Ended::kFailed, 0},
      // No memory for a job: it does not start.
      {Act::kFailPrepare, 90, Ended::kNone, 0},
      {Act::kRequest, 95, Ended::kNone, 95},
      {Act::kFinish, 0, Ended::kNone, 95},
      {Act::kTake, 95, Ended::kFinished, 0},
  };
  BlockingEncoder encoder;
  bool refuse_memory = false;
  PreviewJobs::Steps stand_in = StandIn(&encoder);
  stand_in.prepare = [&](PreviewJobImages*) { return !refuse_memory; };
  PreviewJobs jobs(stand_in);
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
        ASSERT_TRUE(encoder.Let(step.act == Act::kFinish)) << "the job did not end";
        break;
      case Act::kTake: {
        ASSERT_TRUE(encoder.WaitEnds(++taken)) << "the job did not end";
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
    const WriteConfig* running = jobs.RunningSettings();
    EXPECT_EQ(running != nullptr ? running->quality : 0, step.running);
  }
  EXPECT_TRUE(jobs.Idle());
  EXPECT_EQ(encoder.started(), (std::vector<int>{10, 20, 40, 50, 60, 70, 80, 95}));
  EXPECT_EQ(encoder.abandoned(), 0);
  ReleasePreviewJobImages(&shown);
}

// The dialog may go while a job runs (the host destroys its window): the
// destructor stops the job and waits for the worker.
TEST(PreviewJobs, GoingAwayStopsTheRunningJobAndWaitsForIt) {
  BlockingEncoder encoder;
  {
    PreviewJobs jobs(StandIn(&encoder));
    ASSERT_TRUE(jobs.Request(Quality(5)));
    ASSERT_TRUE(encoder.WaitStarts(1));
  }
  EXPECT_EQ(encoder.ended(), 1) << "the destructor did not wait for the job";
  EXPECT_EQ(encoder.abandoned(), 0) << "the destructor did not stop the job";
  EXPECT_EQ(encoder.started(), (std::vector<int>{5}));
}

// The encoder reports far more often than the dialog needs: the worker
// passes the percentage on only when it changed, at most once per interval,
// numbered with the job.
TEST(PreviewJobs, ProgressIsPassedOnAtMostOncePerInterval) {
  struct Report {
    Clock::time_point at;
    uint32_t job;
    int percent;
  };
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Report> reports;
  bool ended = false;
  PreviewJobs jobs(
      PreviewJobs::Steps{[](PreviewJobImages*) { return true; },
                         [](const WriteConfig&, PreviewJobImages*, EncodeMonitor* monitor) {
                           // A step every 3 ms, each reported twice, and half way a stage that
                           // stays at the same step for longer than two intervals.
                           for (int percent = 0; percent <= 100; ++percent) {
                             const int reports = percent == 50 ? 100 : 2;
                             for (int again = 0; again < reports; ++again) {
                               if (!monitor->Advance(percent, 100)) return false;
                               if (again % 2 == 1)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(3));
                             }
                           }
                           return true;
                         },
                         [&] {
                           std::lock_guard<std::mutex> hold(lock);
                           ended = true;
                           changed.notify_all();
                         },
                         [&](uint32_t job, int percent) {
                           std::lock_guard<std::mutex> hold(lock);
                           reports.push_back(Report{Clock::now(), job, percent});
                         }});
  ASSERT_TRUE(jobs.Request(Quality(50)));
  const uint32_t job = jobs.CurrentJob();
  {
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(changed.wait_for(hold, kDeadline, [&] { return ended; }));
  }
  PreviewJobImages images;
  WriteConfig settings;
  EXPECT_EQ(jobs.TakeEnded(&images, &settings), Ended::kFinished);
  ReleasePreviewJobImages(&images);
  ASSERT_GE(reports.size(), 2u) << "over half a second of steps";
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].job, job);
    if (i == 0) continue;
    EXPECT_GT(reports[i].percent, reports[i - 1].percent) << i;
    // The times are read in the progress step, each some way after the
    // worker's own reading: half the interval leaves room for that delay,
    // and reports with none between them come a step (3 ms) apart.
    EXPECT_GE(reports[i].at - reports[i - 1].at, PreviewJobs::kProgressInterval / 2) << i;
  }
}
