// How long an animation can last: each frame at most kMaxWebPFrameDuration
// (about 4.7 hours, the file's 24-bit field), the whole animation at most
// kMaxAnimationTime (about 24.8 days, the encoder's clock); see FormatLimits.h.
#pragma once

#include "interface/HostInterface.h"

// When a duration in the document's layer names is longer than a frame can
// last, or the durations add up to more than the encoder can count, reports a
// message that names the limit and sets the result to errReportString. Does
// nothing when the result is already set.
void RefuseOverlongAnimation(FormatRecord* record, int16_t* result);
