// The pictures a save starts from, by their contents rather than their names:
// PNG (host/PngReader.h), JPEG, BMP and TGA (stb_image), into 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>

#include "host/Document.h"

enum class ImageRead {
  kDone,
  kUnreadable,  // missing, none of those types, or damaged
  kTooLarge,    // a side longer than the largest side asked for
  kNoMemory,    // its pixels did not fit in memory
};

// Reads the picture's size from its header first, so that a side longer than
// `largest_side` is refused before any pixel memory is allocated. On
// kTooLarge and kNoMemory the image's width and height are the header's; on
// kUnreadable *error names the file and what is wrong with it.
ImageRead ReadImageFile(const std::string& path, int32_t largest_side, RgbaImage* image,
                        std::string* error);
