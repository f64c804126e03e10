/*
 * Picks the animation or the still encoder by settings.animation and accepts only non-empty
 * output.
 */
#include "common/FrameEncoding.h"

#include "common/AnimationEncoder.h"

bool EncodeFrames(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                  EncodeMonitor* monitor, PixelsAfterEncode after) {
  if (frames == nullptr) return false;
  if (settings.animation) {
    if (frames->empty() || !EncodeAnimation(frames, settings, output, monitor)) return false;
  } else {
    // The count is tested first, so an empty list never reaches (*frames)[0].
    if (frames->size() != 1 ||
        !EncodeStill((*frames)[0].pixels, settings, output, monitor, after)) {
      return false;
    }
  }
  return output->bytes != nullptr && output->size != 0;
}
