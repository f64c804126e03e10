// The encode of a save, which write start and the dialog's preview both run
// so that the preview shows exactly the file that is written: the still
// through LumivaneEncodeUtils, an animation here.
#pragma once

#include <webp/mux_types.h>

#include "core/EncodeMonitor.h"
#include "core/LumivaneEncodeUtils.h"
#include "core/PixelBuffer.h"

// Replaces *output with the frame list as one animated WebP file with
// cumulative timestamps. With a monitor, each frame encoded and the assembly
// are reported to it as steps, it is asked inside every frame's encode whether
// to go on, and the encode stops (answering false, the output unchanged) as
// soon as it says no.
bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                     EncodeMonitor* monitor = nullptr);

// Replaces *output with `frames` encoded with `settings`: an animation of
// them when settings.animation, else the still of the one frame the list must
// hold. False also when the encoder gives no bytes. The monitor, if any, and
// what becomes of the pixels afterwards are passed on to the encoder.
bool EncodeFrames(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                  EncodeMonitor* monitor = nullptr,
                  PixelsAfterEncode after = PixelsAfterEncode::kEncodedAgain);
