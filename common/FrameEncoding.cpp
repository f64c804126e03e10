#include "common/FrameEncoding.h"

#include "common/AnimationEncoder.h"

bool EncodeFrames(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                  HostProgress* progress, PixelsAfterEncode after) {
  if (frames == nullptr) return false;
  if (settings.animation) {
    if (frames->empty() || !EncodeAnimation(frames, settings, output, progress)) return false;
  } else {
    if (frames->size() != 1 ||
        !EncodeStill((*frames)[0].pixels, settings, output, progress, after)) {
      return false;
    }
  }
  return output->bytes != nullptr && output->size != 0;
}
