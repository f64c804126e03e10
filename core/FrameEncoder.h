// The encode of a save, which write start and the dialog's preview both run
// so that the preview shows exactly the file that is written: save settings to
// encoder settings, the picture over a pixel buffer, the still and the
// animation, each a complete WebP file in memory. FrameDecoder reads them back.
#pragma once

#include <webp/encode.h>
#include <webp/mux_types.h>

#include "core/EncodeMonitor.h"
#include "core/PixelBuffer.h"

// Qualities 98 to 100 encode losslessly, 0 to 97 lossy.
inline bool IsLosslessQuality(int quality) { return quality >= 98; }

void ApplyWriteConfig(WebPConfig* config, const WriteConfig& settings);
// The loop count an animation is saved with: 0 plays forever, 1 once.
inline int AnimationLoopCount(const WriteConfig& settings) { return settings.loop_forever ? 0 : 1; }
bool PictureFromPixelBuffer(const WebPConfig& config, const PixelBuffer& buffer,
                            WebPPicture* picture);
// Whether the pixels are encoded again after this encode. Unless `exact` is
// set, the lossless encoder clears the colour of fully transparent pixels in
// the picture's memory; pixels that are encoded again (the dialog's preview
// encodes the same buffer with each setting tried) must come out as they went
// in, so the encoder then works on a copy. Pixels freed after their one encode
// (write start) need no copy.
enum class PixelsAfterEncode { kEncodedAgain, kFreed };

// The encoders below answer false with the output unchanged on failure, and
// leave in *failure, if given, libwebp's reason: VP8_ENC_OK when the failure
// was not the encoder's (a frame unfit for it, a library mismatch), and
// VP8_ENC_ERROR_USER_ABORT when the monitor stopped it. A lossy encode that
// overflows the format's first partition is made again with libwebp's
// remedy for it (see FrameEncoder.cpp) before it counts as failed, so the
// settings only change for a picture that would not encode with them.

// With a monitor, the encoder reports its percentage to it and stops
// (answering false, the output unchanged) as soon as the monitor says so.
bool EncodeStill(const PixelBuffer& buffer, const WriteConfig& settings, WebPData* output,
                 EncodeMonitor* monitor = nullptr,
                 PixelsAfterEncode after = PixelsAfterEncode::kEncodedAgain,
                 WebPEncodingError* failure = nullptr);

// Replaces *output with the frame list as one animated WebP file with
// cumulative timestamps. With a monitor, each frame encoded and the assembly
// are reported to it as steps, it is asked inside every frame's encode whether
// to go on, and the encode stops (answering false, the output unchanged) as
// soon as it says no.
bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                     EncodeMonitor* monitor = nullptr, WebPEncodingError* failure = nullptr);

// Replaces *output with `frames` encoded with `settings`: an animation of
// them when settings.animation, else the still of the one frame the list must
// hold. False also when the encoder gives no bytes. The monitor, if any, and
// what becomes of the pixels afterwards are passed on to the encoder, and
// its reason for a failure is left in *failure.
bool EncodeFrames(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                  EncodeMonitor* monitor = nullptr,
                  PixelsAfterEncode after = PixelsAfterEncode::kEncodedAgain,
                  WebPEncodingError* failure = nullptr);
