// A frame list into one animated WebP file with cumulative timestamps.
#pragma once

#include <webp/mux_types.h>

#include "common/HostProgress.h"
#include "common/PixelBuffer.h"

// Replaces *output with the file. With a progress reporter, each frame
// encoded and the assembly are reported to the host, and the encode stops
// (answering false) as soon as the user cancels.
bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                     HostProgress* progress = nullptr);
