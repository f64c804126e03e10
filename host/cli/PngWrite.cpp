#include "host/cli/PngWrite.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/FilePath.h"
#include "host/cli/FileSystem.h"

namespace {

// Below this level every row is filtered with Up rather than the best of the
// five filters: choosing costs more than it saves there, and on photographs
// Up alone gives files as small.
constexpr int kFirstLevelChoosingFilters = 4;

void IgnoreWarning(png_structp, png_const_charp) {}

// The file being written and the first failure's errno: libpng's own writer
// says only "Write Error", and prints it.
struct PngSink {
  std::FILE* file;
  int failure = 0;
};

void WriteBytes(png_structp png, png_bytep bytes, size_t count) {
  PngSink& sink = *static_cast<PngSink*>(png_get_io_ptr(png));
  if (std::fwrite(bytes, 1, count, sink.file) != count) {
    sink.failure = errno != 0 ? errno : EIO;
    png_error(png, "write");
  }
}

void FlushBytes(png_structp png) {
  PngSink& sink = *static_cast<PngSink*>(png_get_io_ptr(png));
  if (std::fflush(sink.file) != 0) {
    sink.failure = errno != 0 ? errno : EIO;
    png_error(png, "flush");
  }
}

// Reports nothing: the caller tells the file and the reason.
void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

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
bool WriteImage(png_structp png, png_infop info, PngSink* sink, const ImageView& image, int level) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, WriteBytes, FlushBytes);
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

bool WritePng(const std::filesystem::path& path, const ImageView& image, int level,
              std::string* reason) {
  if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4)) {
    *reason = "no picture to write";
    return false;
  }
  PngSink sink{OpenStdioFile(path, "wb")};
  if (sink.file == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool written = info != nullptr && WriteImage(png, info, &sink, image, level);
  png_destroy_write_struct(&png, &info);
  const bool closed = CloseWrittenFile(sink.file, reason);
  if (sink.failure != 0) {
    *reason = std::strerror(sink.failure);
  } else if (!written && closed) {
    *reason = "libpng could not make the picture";
  }
  return written && closed;
}
