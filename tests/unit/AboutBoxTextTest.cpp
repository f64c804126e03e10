/*
 * Checks how a packed version number becomes dotted text, then the opening, the WebP line and the
 * ending of the about text.
 */
#include <gtest/gtest.h>
#include <webp/decode.h>

#include "plugin/AboutBoxText.h"

TEST(AboutBoxText, NamesThePluginAndTheLibwebpActuallyLinked) {
  // Each byte is one part, printed in decimal: 0x0a, 0x0b, 0x0c give 10.11.12.
  EXPECT_EQ(FormatLibraryVersion(0x010202), "1.2.2");
  EXPECT_EQ(FormatLibraryVersion(0x0a0b0c), "10.11.12");
  const std::string text = AboutText();
  EXPECT_EQ(text.rfind(std::string("Lumivane ") + LUMIVANE_VERSION + "\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nWebP " + FormatLibraryVersion(WebPGetDecoderVersion()) + "\r\n"),
            std::string::npos)
      << text;
  // The last line, the rights line, says what LICENSE says.
  const std::string tail =
      "\r\nA Photoshop plug-in for reading and writing WebP files.\r\n"
      "Copyright 2026 Tarvex. Apache License 2.0.";
  // A shorter text would wrap the subtraction below and make substr throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}
