/*
 * Checks that packed libwebp versions turn into dotted decimal, one byte per part, and that the
 * about text opens with the plug-in's version and names the decoder linked at run time.
 */
#include <gtest/gtest.h>
#include <webp/decode.h>

#include "win/AboutBoxText.h"

TEST(AboutBoxText, NamesThePluginAndTheLibwebpActuallyLinked) {
  EXPECT_EQ(FormatLibraryVersion(0x010202), "1.2.2");
  EXPECT_EQ(FormatLibraryVersion(0x0a0b0c), "10.11.12");
  const std::string text = AboutText();
  EXPECT_EQ(text.rfind(std::string("Lumivane ") + LUMIVANE_VERSION + "\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nWebP " + FormatLibraryVersion(WebPGetDecoderVersion()) + "\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("A Photoshop plug-in for reading and writing WebP files."),
            std::string::npos);
}
