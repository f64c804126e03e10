// What an encode reports as it goes, and how it learns that it must stop:
// write start passes the host's progress bar and cancel button, the options
// dialog's preview job the stop signal that a settings change raises.
#pragma once

#include <cstddef>
#include <cstdint>

class EncodeMonitor {
 public:
  virtual ~EncodeMonitor() = default;

  // `done` of `total` steps are finished. False stops the encode.
  virtual bool Advance(int64_t done, int64_t total) = 0;
  // Asked inside the encode of an animation frame, where no step of the
  // save ends. False stops the encode.
  virtual bool MayGoOn() { return true; }
};

// The steps of a save of an animation of `frames` frames: each frame
// gathered, each frame encoded, then the file assembled.
constexpr int64_t AnimationProgressTotal(size_t frames) { return 2 * int64_t(frames) + 1; }
// The steps of a still save: the encoder's own percentage.
constexpr int64_t kStillProgressTotal = 100;
