// PNG pictures into 8-bit RGBA, for the command-line host and the tests,
// read with libpng (cmake/Png.cmake).
#pragma once

#include <string>

#include "host/Document.h"

// False, with the reason in *error, when the file is not a readable PNG.
bool ReadPngFile(const std::string& path, RgbaImage* image, std::string* error);
