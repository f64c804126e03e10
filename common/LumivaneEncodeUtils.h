// Save settings to encoder settings, the picture over a pixel buffer, and
// still encoding into a complete WebP file in memory.
#pragma once

#include <webp/encode.h>

#include "common/HostProgress.h"
#include "common/PixelBuffer.h"

void ApplyWriteConfig(WebPConfig* config, const WriteConfig& settings);
bool PictureFromPixelBuffer(const WebPConfig& config, const PixelBuffer& buffer,
                            WebPPicture* picture);
// With a progress reporter, the encoder reports its steps to the host and
// stops (answering false) as soon as the user cancels; the reporter then says
// cancelled().
bool EncodeStill(const PixelBuffer& buffer, const WriteConfig& settings, WebPData* output,
                 HostProgress* progress = nullptr);
