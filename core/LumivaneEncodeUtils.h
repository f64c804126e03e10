// Save settings to encoder settings, the picture over a pixel buffer, and
// still encoding into a complete WebP file in memory.
#pragma once

#include <webp/encode.h>

#include "core/EncodeMonitor.h"
#include "core/PixelBuffer.h"

// Qualities 98 to 100 encode losslessly, 0 to 97 lossy.
inline bool IsLosslessQuality(int quality) { return quality >= 98; }

void ApplyWriteConfig(WebPConfig* config, const WriteConfig& settings);
bool PictureFromPixelBuffer(const WebPConfig& config, const PixelBuffer& buffer,
                            WebPPicture* picture);
// Whether the pixels are encoded again after this encode. Unless `exact` is
// set, the lossless encoder clears the colour of fully transparent pixels in
// the picture's memory; pixels that are encoded again (the dialog's preview
// encodes the same buffer with each setting tried) must come out as they went
// in, so the encoder then works on a copy. Pixels freed after their one encode
// (write start) need no copy.
enum class PixelsAfterEncode { kEncodedAgain, kFreed };

// With a monitor, the encoder reports its percentage to it and stops
// (answering false, the output unchanged) as soon as the monitor says so.
bool EncodeStill(const PixelBuffer& buffer, const WriteConfig& settings, WebPData* output,
                 EncodeMonitor* monitor = nullptr,
                 PixelsAfterEncode after = PixelsAfterEncode::kEncodedAgain);
