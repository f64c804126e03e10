#include "host/cli/PngWrite.h"

// The implementation is private to this file, so that another file of the
// program may carry stb's readers without clashing symbols.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <vector>

namespace {

// The RGB pixels of an RGBA picture whose alpha is 255 everywhere; empty
// when some pixel is not opaque.
std::vector<uint8_t> OpaqueRgb(const ImageView& image) {
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(image.width) * size_t(image.height) * 3);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.samples + size_t(y) * image.row_bytes;
    for (int32_t x = 0; x < image.width; ++x) {
      if (row[size_t(x) * 4 + 3] != 255) return {};
      rgb.insert(rgb.end(), row + size_t(x) * 4, row + size_t(x) * 4 + 3);
    }
  }
  return rgb;
}

}  // namespace

bool WritePng(const std::string& path, const ImageView& image, int level) {
  if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4)) {
    return false;
  }
  // stb's own deflate counts its levels as zlib does, but cannot store.
  stbi_write_png_compression_level = level < 1 ? 1 : level;
  const std::vector<uint8_t> rgb = image.channels == 4 ? OpaqueRgb(image) : std::vector<uint8_t>();
  if (!rgb.empty()) {
    return stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(),
                          image.width * 3) != 0;
  }
  return stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.samples,
                        int(image.row_bytes)) != 0;
}
