// Save settings to encoder settings, the picture over a pixel buffer, and
// still encoding into a complete WebP file in memory.
#pragma once

#include <webp/encode.h>

#include "common/EncodeMonitor.h"
#include "common/PixelBuffer.h"

void ApplyWriteConfig(WebPConfig* config, const WriteConfig& settings);
bool PictureFromPixelBuffer(const WebPConfig& config, const PixelBuffer& buffer,
                            WebPPicture* picture);
// With a monitor, the encoder reports its percentage to it and stops
// (answering false, the output unchanged) as soon as the monitor says so.
bool EncodeStill(const PixelBuffer& buffer, const WriteConfig& settings, WebPData* output,
                 EncodeMonitor* monitor = nullptr);
