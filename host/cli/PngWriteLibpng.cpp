#include <png.h>

#include <cstdio>

#include "host/cli/PngWrite.h"

namespace {

// Below this level every row is filtered with Up rather than the best of the
// five filters: choosing costs more than it saves there, and on photographs
// Up alone gives files as small.
constexpr int kFirstLevelChoosingFilters = 4;

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports a failure by jumping back to the setjmp here, so nothing
// in this function may need destroying.
bool WriteImage(png_structp png, png_infop info, std::FILE* file, int32_t width, int32_t height,
                const uint8_t* rgba, int level) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 level < kFirstLevelChoosingFilters ? PNG_FILTER_UP : PNG_ALL_FILTERS);
  png_write_info(png, info);
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  for (int32_t y = 0; y < height; ++y)
    png_write_row(png, rgba + static_cast<size_t>(y) * row_bytes);
  png_write_end(png, info);
  return true;
}

}  // namespace

bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba, int level) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool written =
      info != nullptr && WriteImage(png, info, file, width, height, rgba.data(), level);
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}
