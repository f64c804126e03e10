// Save settings to encoder settings, and still and animation encoding into a
// complete WebP file in memory.
#pragma once

#include <webp/encode.h>

#include "PixelBuffer.h"

void ApplyWriteConfig(WebPConfig* config, const WriteConfig& settings);
bool PictureFromPixelBuffer(const WebPConfig& config, const PixelBuffer& buffer,
                            WebPPicture* picture);
bool EncodeStill(const PixelBuffer& buffer, const WriteConfig& settings, WebPData* output);
bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output);
