/*
 * Joins the compiled-in plug-in strings with the decoder version queried at run time, using CRLF
 * line breaks.
 */
#include "plugin/AboutBoxText.h"

#include <webp/decode.h>

std::string AboutText() {
  return std::string(kPluginName) + " " + kPluginVersion + "\r\nWebP " +
         FormatLibraryVersion(WebPGetDecoderVersion()) +
         "\r\nA Photoshop plug-in for reading and writing WebP files.\r\n" LUMIVANE_RIGHTS;
}
