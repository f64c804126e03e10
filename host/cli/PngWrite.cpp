#include "host/cli/PngWrite.h"

#include <png.h>

#include <cstdio>

#include "host/FilePath.h"

namespace {

// Below this level every row is filtered with Up rather than the best of the
// five filters: choosing costs more than it saves there, and on photographs
// Up alone gives files as small.
constexpr int kFirstLevelChoosingFilters = 4;

void IgnoreWarning(png_structp, png_const_charp) {}

bool Opaque(const ImageView& image) {
  if (image.channels != 4) return true;
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.samples + size_t(y) * image.row_bytes;
    for (int32_t x = 0; x < image.width; ++x) {
      if (row[size_t(x) * 4 + 3] != 255) return false;
    }
  }
  return true;
}

// libpng reports a failure by jumping back to the setjmp here, so nothing
// in this function may need destroying.
bool WriteImage(png_structp png, png_infop info, std::FILE* file, const ImageView& image,
                int level) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  const bool opaque = Opaque(image);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 level < kFirstLevelChoosingFilters ? PNG_FILTER_UP : PNG_ALL_FILTERS);
  png_write_info(png, info);
  // The alpha of an opaque RGBA picture is left out as the rows are written.
  if (opaque && image.channels == 4) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int32_t y = 0; y < image.height; ++y) {
    png_write_row(png, image.samples + size_t(y) * image.row_bytes);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const ImageView& image, int level) {
  if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4)) {
    return false;
  }
  std::FILE* file = OpenStdioFile(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool written = info != nullptr && WriteImage(png, info, file, image, level);
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}
