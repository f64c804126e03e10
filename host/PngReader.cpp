#include "host/PngReader.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/FilePath.h"

namespace {

// Sides beyond this are refused before the pixels are allocated: four times
// the largest WebP side, so that the plug-in still sees (and refuses) a
// picture too large for it, while a header claiming billions of pixels costs
// nothing.
constexpr png_uint_32 kLargestSide = 65536;

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng's message for the failure that jumped back to a setjmp below.
struct ReadError {
  char text[200] = "";
};

void KeepError(png_structp png, png_const_charp message) {
  auto* error = static_cast<ReadError*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

struct ReadStructFree {
  png_structp png;
  png_infop info;
  ~ReadStructFree() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The samples as the file stores them, in 8-bit RGBA: 16-bit samples keep
// their high byte, a palette or a colour key becomes alpha, grey is copied
// into red, green and blue. No gamma or colour profile is applied, as cwebp
// reads PNG too. libpng reports a failure by jumping back to the setjmp
// here, so nothing in this function may need destroying.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32* width,
                png_uint_32* height, size_t* row_bytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  png_set_strip_16(png);
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *row_bytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

bool ReadPngFile(const std::string& path, RgbaImage* image, std::string* error) {
  std::unique_ptr<std::FILE, FileClose> file(OpenStdioFile(PathFromUtf8(path), "rb"));
  if (!file) {
    *error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  ReadError read_error;
  ReadStructFree read{
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &read_error, KeepError, IgnoreWarning),
      nullptr};
  if (read.png != nullptr) read.info = png_create_info_struct(read.png);
  if (read.info == nullptr) {
    *error = "cannot read '" + path + "' as PNG: out of memory";
    return false;
  }
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  size_t row_bytes = 0;
  if (!ReadHeader(read.png, read.info, file.get(), &width, &height, &row_bytes)) {
    *error = "cannot read '" + path + "' as PNG: " + read_error.text;
    return false;
  }
  if (width > kLargestSide || height > kLargestSide) {
    *error = "cannot read '" + path + "': " + std::to_string(width) + " x " +
             std::to_string(height) + " pixels is too large";
    return false;
  }
  if (row_bytes != size_t(width) * 4) {
    *error = "cannot read '" + path + "' as PNG: its samples do not come as 8-bit RGBA";
    return false;
  }
  // Straight into the image's own pixels.
  image->rgba.resize(row_bytes * height);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image->rgba.data() + y * row_bytes;
  if (!ReadRows(read.png, read.info, rows.data())) {
    image->rgba.clear();
    *error = "cannot read '" + path + "' as PNG: " + read_error.text;
    return false;
  }
  image->width = static_cast<int32_t>(width);
  image->height = static_cast<int32_t>(height);
  return true;
}
