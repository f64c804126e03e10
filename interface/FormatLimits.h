// The limits of the WebP format, and those of the plug-in's own that follow
// from them: every check and message takes its number from here.
#pragma once

#include <webp/encode.h>

#include <cstdint>
#include <limits>

// Width and height of a picture: the canvas fields hold 14 bits.
constexpr int32_t kMaxWebPDimension = WEBP_MAX_DIMENSION;

// The most frames an animation of the plug-in has, saved or gathered: every
// frame is held in memory at once.
constexpr int32_t kMaxAnimationFrames = 4095;
// Layer lists are walked one entry further, so that a longer list shows as
// one too long instead of passing for an animation.
constexpr int32_t kMaxLayersWalked = kMaxAnimationFrames + 1;
// More frames than a document can have layers: a decoded preview claiming
// more is refused before anything is allocated for it.
constexpr uint32_t kMaxPreviewFrames = uint32_t(kMaxAnimationFrames) + 1;

// One frame's duration in a file: a 24-bit field, in milliseconds.
constexpr int32_t kMaxWebPFrameDuration = 0xFFFFFF;
// The animation encoder counts time in signed 32-bit milliseconds from the
// start, so an animation can last this long in all.
constexpr int64_t kMaxAnimationTime = std::numeric_limits<int32_t>::max();

// The longest duration a frame layer name can carry, in milliseconds (the
// parser's number limit; see FrameLayerName.h).
constexpr int32_t kLongestLayerDuration = 1073741829;
