// An encode that libwebp refused, told to the user in words through the
// host's error string.
#pragma once

#include <webp/encode.h>

#include <string>

#include "interface/HostInterface.h"

// Whether the reason is the encoder's own: not VP8_ENC_OK (a failure before
// or beside the encoder) and not VP8_ENC_ERROR_USER_ABORT (a stop that was
// asked for).
bool IsEncoderRefusal(WebPEncodingError reason);

// What the reason means for the user, in plain ASCII. A size that the
// format cannot hold is told in the words that options prepare uses for it.
std::string EncoderRefusalMessage(WebPEncodingError reason);

// For an encoder refusal, reports its message and sets the result to
// errReportString. Does nothing for another reason or when the result is
// already set.
void ReportEncoderRefusal(FormatRecord* record, WebPEncodingError reason, int16_t* result);
