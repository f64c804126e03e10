// An animation can last at most kMaxAnimationTime (about 24.8 days) in all,
// although each of its frames may last up to kMaxWebPFrameDuration (see
// FormatLimits.h).
#pragma once

#include "common/HostInterface.h"

// When the durations in the document's layer names add up to more than the
// encoder can count, reports a message that names the limit and sets the
// result to errReportString. Does nothing when the result is already set.
void RefuseOverlongAnimation(FormatRecord* record, int16_t* result);
