/*
 * Reads a picture into RGBA after looking at its first bytes. A PNG goes to ReadPngFile by path;
 * everything else is decoded by stb_image from the file already open. The detected type otherwise
 * serves only to word the error message.
 */
#include "host/ImageFileReader.h"

// The implementation is private to this file, so that the PNG reader may
// carry its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

}  // namespace

bool ReadImageFile(const std::string& path, RgbaImage* image, std::string* error) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  unsigned char start[8];
  // A file shorter than 8 bytes is no error here: SignatureType compares only as many bytes as
  // were read.
  const size_t length = std::fread(start, 1, sizeof start, file.get());
  const char* type = SignatureType(start, length);
  if (type != nullptr && std::strcmp(type, "PNG") == 0) {
    file.reset();
    return ReadPngFile(path, image, error);
  }
  // stb_image reads from the current position, so the bytes consumed for the signature must be
  // given back.
  std::rewind(file.get());
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_file(file.get(), &width, &height, &channels, 4), stbi_image_free);
  if (!pixels) {
    *error = type != nullptr ? "cannot read " + path + " as " + type + ": " + stbi_failure_reason()
                             : "cannot read " + path + ": not a PNG, JPEG, BMP or TGA picture";
    return false;
  }
  image->width = width;
  image->height = height;
  // The 4 requested above fixes the layout at four bytes per pixel whatever the file holds, so 10
  // x 5 pixels give 200 bytes.
  image->rgba.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
  return true;
}
