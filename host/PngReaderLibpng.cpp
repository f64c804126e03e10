#include <png.h>

#include "host/PngReader.h"

namespace {

// Sides beyond this are refused before the pixels are allocated: four times
// the largest WebP side, so that the plug-in still sees (and refuses) a
// picture too large for it, while a header claiming billions of pixels costs
// nothing.
constexpr png_uint_32 kLargestSide = 65536;

struct ImageFree {
  png_image* image;
  ~ImageFree() { png_image_free(image); }
};

}  // namespace

bool ReadPngFile(const std::string& path, RgbaImage* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ImageFree free_on_return{&png};
  bool ok = png_image_begin_read_from_file(&png, path.c_str()) != 0;
  if (ok && (png.width > kLargestSide || png.height > kLargestSide)) {
    *error = "cannot read " + path + ": " + std::to_string(png.width) + " x " +
             std::to_string(png.height) + " pixels is too large";
    return false;
  }
  if (ok) {
    // Straight into the image's own pixels; a palette or a colour key
    // becomes alpha and 16-bit samples are narrowed.
    png.format = PNG_FORMAT_RGBA;
    image->rgba.resize(PNG_IMAGE_SIZE(png));
    ok = png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr) != 0;
  }
  if (!ok) {
    image->rgba.clear();
    *error = "cannot read " + path + " as PNG: " + png.message;
    return false;
  }
  image->width = static_cast<int32_t>(png.width);
  image->height = static_cast<int32_t>(png.height);
  return true;
}
