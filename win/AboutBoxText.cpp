/*
 * Builds the about text, asking the WebP decoder for its version each time the text is made.
 */
#include "win/AboutBoxText.h"

#include <webp/decode.h>

std::string FormatLibraryVersion(int packed_version) {
  // Each part is one byte, so 0x010302 gives 1.3.2.
  return std::to_string((packed_version >> 16) & 0xFF) + "." +
         std::to_string((packed_version >> 8) & 0xFF) + "." + std::to_string(packed_version & 0xFF);
}

std::string AboutText() {
  return std::string(kPluginName) + " " + kPluginVersion + "\r\nWebP " +
         FormatLibraryVersion(WebPGetDecoderVersion()) +
         "\r\nA Photoshop plug-in for reading and writing WebP files.\r\n" LUMIVANE_COPYRIGHT
         ". All rights reserved.";
}
