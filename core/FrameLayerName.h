// Frame layer names "Frame N (D ms)": the duration of an animation frame
// travels in its layer's name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/HostInterface.h"

// Writes "Frame <layerIndex+1> (<duration> ms)" and a NUL into destination
// when it fits in `capacity` units; otherwise leaves destination untouched.
void FormatFrameLayerName(int32_t layerIndex, int32_t duration, unichar* destination,
                          size_t capacity);

// Reads the duration of the last complete "(N ms)" group of a name, which is
// at most kLongestLayerDuration (FormatLimits.h). Returns false without
// touching *out when a pointer is null; otherwise *out is -1 on failure and
// the duration (0 or more) on success.
bool ParseFrameDuration(const unichar* name, int32_t* out);
