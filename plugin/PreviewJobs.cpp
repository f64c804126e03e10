/*
 * Hands one set of job data back and forth between the host's thread and a worker that is made
 * once and reused. Start prepares the memory, fills in the settings and moves the state to given;
 * Work computes without the lock and moves it to ended; TakeEnded takes the data back. A request
 * in between only raises the stop flag and parks its settings, which TakeEnded then starts.
 */
#include "plugin/PreviewJobs.h"

#include <utility>

PreviewJobs::PreviewJobs(Steps steps) : steps_(std::move(steps)) {}

PreviewJobs::~PreviewJobs() {
  // Stopping first lets the computation end early. The images are released only after the join,
  // since the worker may write to them until then.
  Stop();
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
  ReleasePreviewJobImages(&job_images_);
}

bool PreviewJobs::Request(const WriteConfig& settings) {
  // A job that has ended but is not yet taken still counts as out, so a request then also queues
  // and the finished result is dropped.
  if (!job_taken_out_) return Start(settings);
  queued_ = settings;
  has_queued_ = true;
  job_stopped_ = true;
  monitor_.SetStopped(true);
  return true;
}

void PreviewJobs::Stop() {
  has_queued_ = false;
  if (!job_taken_out_) return;
  job_stopped_ = true;
  monitor_.SetStopped(true);
}

const WriteConfig* PreviewJobs::RunningSettings() const {
  return job_taken_out_ && !job_stopped_ ? &job_settings_ : nullptr;
}

bool PreviewJobs::Start(const WriteConfig& settings) {
  if (!steps_.prepare(&job_images_)) {
    ReleasePreviewJobImages(&job_images_);
    return false;
  }
  if (!worker_.joinable()) {
    // A thread that cannot be made throws; the dialog takes that as a failed
    // preview, and the memory goes with the next job or the destructor.
    worker_ = std::thread([this] { Work(); });
  }
  monitor_.SetStopped(false);
  job_stopped_ = false;
  job_taken_out_ = true;
  {
    std::lock_guard<std::mutex> hold(lock_);
    job_settings_ = settings;
    ++job_number_;
    state_ = WorkerState::kGiven;
  }
  wake_.notify_one();
  return true;
}

PreviewJobs::Ended PreviewJobs::TakeEnded(PreviewJobImages* images, WriteConfig* settings) {
  bool completed = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_ != WorkerState::kEnded) return Ended::kNone;
    state_ = WorkerState::kWaiting;
    completed = job_completed_;
  }
  job_taken_out_ = false;
  if (job_stopped_) {
    // Even a job that completed before it heard the stop is not kept: its
    // settings are no longer the dialog's.
    ReleasePreviewJobImages(&job_images_);
    if (!has_queued_) return Ended::kStopped;
    has_queued_ = false;
    return Start(queued_) ? Ended::kStopped : Ended::kFailed;
  }
  if (!completed) {
    ReleasePreviewJobImages(&job_images_);
    return Ended::kFailed;
  }
  std::swap(*images, job_images_);
  *settings = job_settings_;
  // After the swap this holds what the caller had shown before.
  ReleasePreviewJobImages(&job_images_);
  return Ended::kFinished;
}

void PreviewJobs::Work() noexcept {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      // The condition is checked before sleeping, so a job given before the worker gets here is
      // not missed.
      wake_.wait(hold, [this] { return quit_ || state_ == WorkerState::kGiven; });
      if (quit_) return;
      state_ = WorkerState::kRunning;
      monitor_.Begin(job_number_);
    }
    const bool completed = steps_.compute(job_settings_, &job_images_, &monitor_);
    {
      std::lock_guard<std::mutex> hold(lock_);
      job_completed_ = completed;
      state_ = WorkerState::kEnded;
    }
    steps_.ended();
  }
}

void PreviewJobs::JobMonitor::Begin(uint32_t job) {
  job_ = job;
  reported_percent_ = 0;
  reported_at_ = std::chrono::steady_clock::now();
}

bool PreviewJobs::JobMonitor::Advance(int64_t done, int64_t total) {
  if (steps_.progress && total > 0 && done >= 0) {
    // Clamped at the total: 50 of 200 gives 25, 250 of 200 gives 100.
    const int percent = static_cast<int>((done < total ? done : total) * 100 / total);
    const auto now = std::chrono::steady_clock::now();
    if (percent != reported_percent_ && now - reported_at_ >= kProgressInterval) {
      steps_.progress(job_, percent);
      reported_percent_ = percent;
      reported_at_ = now;
    }
  }
  return MayGoOn();
}
