// Save settings to encoder settings, and still and animation encoding into a
// complete WebP file in memory.
#pragma once

#include <webp/encode.h>

#include "HostProgress.h"
#include "PixelBuffer.h"

void ApplyWriteConfig(WebPConfig* config, const WriteConfig& settings);
bool PictureFromPixelBuffer(const WebPConfig& config, const PixelBuffer& buffer,
                            WebPPicture* picture);
// With a progress reporter, the encoders report their steps to the host and
// stop (answering false) as soon as the user cancels; the reporter then says
// cancelled().
bool EncodeStill(const PixelBuffer& buffer, const WriteConfig& settings, WebPData* output,
                 HostProgress* progress = nullptr);
bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                     HostProgress* progress = nullptr);
