// PNG output of the command-line host, written with libpng (cmake/Png.cmake).
#pragma once

#include <filesystem>
#include <string>

#include "host/OpenDocument.h"

// zlib's levels: 0 stores, 9 compresses hardest. The default is fast, as
// the pictures of an open are mostly looked at and thrown away.
constexpr int kFastestPngLevel = 0;
constexpr int kSmallestPngLevel = 9;
constexpr int kDefaultPngLevel = 1;

// Writes pixels of 3 (RGB) or 4 channels (RGBA, not premultiplied) as an
// 8-bit PNG file at a compression level; a picture whose alpha is 255
// everywhere is written as RGB, as dwebp writes an opaque picture. False,
// with the system's reason in *reason, when the file cannot be written whole
// (flushed and closed).
bool WritePng(const std::filesystem::path& path, const ImageView& image, int level,
              std::string* reason);
