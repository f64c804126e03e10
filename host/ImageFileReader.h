// The pictures a save starts from, by their contents rather than their names:
// PNG (host/PngReader.h), JPEG, BMP and TGA (stb_image), into 8-bit RGBA.
#pragma once

#include <string>

#include "host/Document.h"

// False, with a message naming the file in *error, when it cannot be opened,
// is none of those types, or is damaged.
bool ReadImageFile(const std::string& path, RgbaImage* image, std::string* error);
