#include "host/PngReader.h"

// The implementation is private to this file, so that the reader of the
// other picture types may carry its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <memory>

bool ReadPngFile(const std::string& path, RgbaImage* image, std::string* error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load(path.c_str(), &width, &height, &channels, 4), stbi_image_free);
  if (!pixels) {
    *error = "cannot read " + path + " as PNG: " + stbi_failure_reason();
    return false;
  }
  image->width = width;
  image->height = height;
  image->rgba.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
  return true;
}
