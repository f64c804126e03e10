// PNG output of the command-line host: libpng natively, stb_image_write in
// the Windows build (cmake/Png.cmake).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// zlib's levels: 0 stores, 9 compresses hardest. The default is fast, as
// the pictures of an open are mostly looked at and thrown away.
constexpr int kFastestPngLevel = 0;
constexpr int kSmallestPngLevel = 9;
constexpr int kDefaultPngLevel = 1;

// Writes 8-bit RGBA pixels (not premultiplied) as a PNG file at a
// compression level. False when the file cannot be written.
bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba, int level = kDefaultPngLevel);
