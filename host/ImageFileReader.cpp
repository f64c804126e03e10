#include "host/ImageFileReader.h"

// The implementation is private to this file, so that a program linking this
// library may carry its own copy of stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "host/FilePath.h"
#include "host/PngReader.h"

namespace {

// Lets unique_ptr close the file on every return path; it does not call the deleter for a null
// pointer.
struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The type that the first bytes announce; TGA has no signature, so anything
// else is tried as TGA.
const char* SignatureType(const unsigned char* start, size_t length) {
  if (length >= 8 && std::memcmp(start, "\x89PNG\r\n\x1a\n", 8) == 0) return "PNG";
  if (length >= 3 && std::memcmp(start, "\xff\xd8\xff", 3) == 0) return "JPEG";
  if (length >= 2 && std::memcmp(start, "BM", 2) == 0) return "BMP";
  return nullptr;
}

bool IsPng(const char* type) { return type != nullptr && std::strcmp(type, "PNG") == 0; }

uint32_t ReadBigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The size that the header gives, without decoding: a PNG's IHDR chunk comes
// first, right after the signature; stb_image reads the other types' headers.
// False when the header gives no size; the reader then says what is wrong.
bool ReadHeaderSize(std::FILE* file, const char* type, const unsigned char* start, size_t length,
                    uint32_t* width, uint32_t* height) {
  if (IsPng(type)) {
    if (length < 24 || std::memcmp(start + 12, "IHDR", 4) != 0) return false;
    *width = ReadBigEndian32(start + 16);
    *height = ReadBigEndian32(start + 20);
    return true;
  }
  int x = 0;
  int y = 0;
  int channels = 0;
  const bool known = stbi_info_from_file(file, &x, &y, &channels) != 0;
  std::rewind(file);
  *width = uint32_t(x);
  *height = uint32_t(y);
  return known;
}

// The pixels of a file whose type and size are known.
ImageRead ReadPixels(const std::string& path, std::FILE* file, const char* type, RgbaImage* image,
                     std::string* error) {
  if (IsPng(type)) {
    return ReadPngFile(path, image, error) ? ImageRead::kDone : ImageRead::kUnreadable;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_file(file, &width, &height, &channels, 4), stbi_image_free);
  if (!pixels) {
    if (std::strcmp(stbi_failure_reason(), "outofmem") == 0) return ImageRead::kNoMemory;
    *error = type != nullptr
                 ? "cannot read '" + path + "' as " + type + ": " + stbi_failure_reason()
                 : "cannot read '" + path + "': not a PNG, JPEG, BMP or TGA picture";
    return ImageRead::kUnreadable;
  }
  image->width = width;
  image->height = height;
  image->rgba.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
  return ImageRead::kDone;
}

}  // namespace

ImageRead ReadImageFile(const std::string& path, int32_t largest_side, RgbaImage* image,
                        std::string* error) {
  std::unique_ptr<std::FILE, FileClose> file(OpenStdioFile(PathFromUtf8(path), "rb"));
  if (!file) {
    *error = "cannot open '" + path + "': " + std::strerror(errno);
    return ImageRead::kUnreadable;
  }
  unsigned char start[24];
  const size_t length = std::fread(start, 1, sizeof start, file.get());
  std::rewind(file.get());
  const char* type = SignatureType(start, length);
  uint32_t width = 0;
  uint32_t height = 0;
  if (ReadHeaderSize(file.get(), type, start, length, &width, &height)) {
    image->width = int32_t(std::min<uint32_t>(width, INT32_MAX));
    image->height = int32_t(std::min<uint32_t>(height, INT32_MAX));
    if (width > uint32_t(largest_side) || height > uint32_t(largest_side)) {
      return ImageRead::kTooLarge;
    }
  }
  if (IsPng(type)) file.reset();
  try {
    return ReadPixels(path, file.get(), type, image, error);
  } catch (const std::bad_alloc&) {
    image->rgba.clear();
    return ImageRead::kNoMemory;
  }
}
