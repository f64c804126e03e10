#include "host/cli/PngWrite.h"

// The implementation is private to this file, so that another file of the
// program may carry stb's readers without clashing symbols.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba, int level) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
  // stb's own deflate counts its levels as zlib does, but cannot store.
  stbi_write_png_compression_level = level < 1 ? 1 : level;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
