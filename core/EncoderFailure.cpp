/*
 * Turns a libwebp error code into a sentence for the user and passes it to the host.
 * ReportEncoderRefusal filters the code through IsEncoderRefusal, stores the text from
 * EncoderRefusalMessage and then sets the result, so an error set earlier is kept.
 */
#include "core/EncoderFailure.h"

#include "core/ErrorString.h"
#include "interface/FormatLimits.h"

bool IsEncoderRefusal(WebPEncodingError reason) {
  return reason != VP8_ENC_OK && reason != VP8_ENC_ERROR_USER_ABORT;
}

// Each text must stay under 255 characters, or ReportErrorString stores nothing while the result
// is still set.
std::string EncoderRefusalMessage(WebPEncodingError reason) {
  // The error strings are host byte strings, so the texts stay plain ASCII.
  switch (reason) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
      return "The WebP encoder ran out of memory";
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "The WebP encoder ran out of memory for the encoded file";
    case VP8_ENC_ERROR_NULL_PARAMETER:
      return "The WebP encoder was given no picture or no settings";
    case VP8_ENC_ERROR_INVALID_CONFIGURATION:
      return "The WebP encoder refused its settings or the picture's size";
    // The braces end the scope of `side`; without them the later case labels would jump past its
    // initialisation, which does not compile.
    case VP8_ENC_ERROR_BAD_DIMENSION: {
      // "WebP images can be at most 16383 x 16383 pixels"
      const std::string side = std::to_string(kMaxWebPDimension);
      return "WebP images can be at most " + side + " x " + side + " pixels";
    }
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
      return "The image has too much detail for WebP at this quality: the block modes pass the "
             "format's 512 KiB first partition even with fewer header bits. Choose a lower "
             "quality";
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
      return "The image has too much detail for WebP at this quality: its data pass the "
             "format's 16 MiB partition. Choose a lower quality";
    case VP8_ENC_ERROR_BAD_WRITE:
      return "The WebP encoder could not write the encoded file";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "The encoded file would pass the 4 GiB that a WebP file can hold";
    // VP8_ENC_OK and VP8_ENC_ERROR_USER_ABORT would land here too, but ReportEncoderRefusal
    // returns before asking for their text.
    default:
      return "The WebP encoder failed for a reason it did not name";
  }
}

void ReportEncoderRefusal(FormatRecord* record, WebPEncodingError reason, int16_t* result) {
  if (*result != noErr || !IsEncoderRefusal(reason)) return;
  ReportErrorString(record, EncoderRefusalMessage(reason).c_str());
  *result = errReportString;
}
