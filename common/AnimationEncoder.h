// A frame list into one animated WebP file with cumulative timestamps.
#pragma once

#include <webp/mux_types.h>

#include "common/EncodeMonitor.h"
#include "common/PixelBuffer.h"

// Replaces *output with the file. With a monitor, each frame encoded and the
// assembly are reported to it as steps, it is asked inside every frame's
// encode whether to go on, and the encode stops (answering false, the output
// unchanged) as soon as it says no.
bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                     EncodeMonitor* monitor = nullptr);
