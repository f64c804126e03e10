// The options dialog's preview jobs: one job at a time on one worker thread
// that the dialog owns, so that no encode holds the host's thread. A job gets
// the settings as they were when it started and memory of its own, obtained
// on the host's thread; it encodes, decodes and reduces there, and tells the
// host's thread when it has ended. A settings change while a job runs stops
// it and queues the new settings, of which only the last are kept; the next
// job starts once the stopped one has ended. The host's thread never waits
// for a job, except in the destructor (the dialog stops the job and waits in
// its modal loop first). While a job runs the worker also tells the host's
// thread, now and then, how far the encoder has come.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/EncodeMonitor.h"
#include "core/PluginData.h"
#include "plugin/PreviewImages.h"

class PreviewJobs {
 public:
  struct Steps {
    // On the host's thread before each job: lays out the job's memory
    // (PreparePreviewImages). False: the job cannot run.
    std::function<bool(PreviewJobImages*)> prepare;
    // On the worker: the job itself (ComputePreviewImages). It calls no host
    // routine and no window function and throws nothing; false when it
    // failed or the monitor stopped it.
    std::function<bool(const WriteConfig&, PreviewJobImages*, EncodeMonitor*)> compute;
    // On the worker after every job, stopped ones included: tells the host's
    // thread to call TakeEnded (the dialog posts itself a message).
    std::function<void()> ended;
    // On the worker while a job runs, when the encoder's percentage has
    // changed and at most once every kProgressInterval: the job's number
    // (CurrentJob) and the percentage. May be empty.
    std::function<void(uint32_t job, int percent)> progress;
  };
  static constexpr std::chrono::milliseconds kProgressInterval{100};
  enum class Ended {
    kNone,      // no job has ended since the last call
    kStopped,   // a stopped job: nothing of it is kept; a queued job started
    kFailed,    // the job failed, or the queued job could not start
    kFinished,  // the job completed: its images and settings are handed over
  };

  explicit PreviewJobs(Steps steps);
  // Stops the job, waits for the worker to end and releases the job's memory.
  ~PreviewJobs();
  PreviewJobs(const PreviewJobs&) = delete;
  PreviewJobs& operator=(const PreviewJobs&) = delete;

  // Starts a job for `settings`; while one runs, stops it and queues the
  // settings instead. False when a job should have started and could not.
  bool Request(const WriteConfig& settings);
  // Stops the running job and forgets the queued settings.
  void Stop();
  // No job runs or waits to be taken.
  bool Idle() const { return !job_taken_out_; }
  // The settings of the job that runs, or has ended and waits to be taken,
  // unless it was stopped; else null.
  const WriteConfig* RunningSettings() const;
  // The number of the job started last.
  uint32_t CurrentJob() const { return job_number_; }
  // After `ended`: kFinished swaps the job's images into *images (whose
  // earlier content is released) and gives its settings.
  Ended TakeEnded(PreviewJobImages* images, WriteConfig* settings);

 private:
  // What the encoder asks and reports: the stop comes from the host's
  // thread; the percentage goes to the progress step.
  class JobMonitor : public EncodeMonitor {
   public:
    explicit JobMonitor(const Steps& steps) : steps_(steps) {}
    bool Advance(int64_t done, int64_t total) override;
    bool MayGoOn() override { return !stopped_.load(std::memory_order_relaxed); }
    void SetStopped(bool stopped) { stopped_.store(stopped, std::memory_order_relaxed); }
    // On the worker as a job starts.
    void Begin(uint32_t job);

   private:
    const Steps& steps_;
    std::atomic<bool> stopped_{false};
    // The worker's own.
    uint32_t job_ = 0;
    int reported_percent_ = 0;
    std::chrono::steady_clock::time_point reported_at_;
  };
  enum class WorkerState { kWaiting, kGiven, kRunning, kEnded };

  bool Start(const WriteConfig& settings);
  // The worker's whole life. It throws nothing: the ARM64 build's C++ runtime
  // keeps one exception record for the module, which only the host's thread
  // uses.
  void Work() noexcept;

  const Steps steps_;
  // Shared with the worker under the lock.
  std::mutex lock_;
  std::condition_variable wake_;
  WorkerState state_ = WorkerState::kWaiting;
  bool quit_ = false;
  bool job_completed_ = false;
  // The job's own: the worker's while the job runs, the host's thread's
  // otherwise.
  WriteConfig job_settings_;
  uint32_t job_number_ = 0;
  PreviewJobImages job_images_;
  JobMonitor monitor_{steps_};
  // The host's thread's only.
  bool job_taken_out_ = false;  // started and not yet taken back
  bool job_stopped_ = false;
  bool has_queued_ = false;
  WriteConfig queued_;
  // Made with the first job and waited for by the destructor, before the
  // members above go.
  std::thread worker_;
};
