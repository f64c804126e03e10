#include <gtest/gtest.h>

#include <cstdlib>

#include "host/ImageFileReader.h"
#include "tests/support/TestFiles.h"

// The pictures are written by stb_image_write, a writer independent of both
// readers; its implementation stays private to this file.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using test_files::Bytes;
using test_files::TempDir;

constexpr int kWidth = 24;
constexpr int kHeight = 16;
// WebP's largest side, as the command-line host asks.
constexpr int32_t kLargestSide = 16383;

// Smooth colours, so that JPEG keeps them close, with alpha that varies.
Bytes Pixels(int components) {
  Bytes pixels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // At the far corner, x = 23 and y = 15, the samples are 230, 225, 158 and 140, so no channel
      // wraps around a byte.
      const uint8_t rgba[4] = {uint8_t(x * 10), uint8_t(y * 15), uint8_t(120 + x + y),
                               uint8_t(255 - x * 5)};
      if (components == 1) {
        pixels.push_back(rgba[0]);
      } else {
        pixels.insert(pixels.end(), rgba, rgba + components);
      }
    }
  }
  return pixels;
}

// What the reader must give for pixels of `components` written losslessly.
Bytes ExpectedRgba(int components) {
  const Bytes written = Pixels(components);
  Bytes rgba;
  for (size_t i = 0; i < written.size(); i += size_t(components)) {
    const uint8_t* p = &written[i];
    // Grey is repeated in all three colour samples and absent alpha becomes 255: a grey sample of
    // 50 is expected as 50, 50, 50, 255.
    const uint8_t pixel[4] = {p[0], components >= 3 ? p[1] : p[0], components >= 3 ? p[2] : p[0],
                              components == 4 ? p[3] : uint8_t(255)};
    rgba.insert(rgba.end(), pixel, pixel + 4);
  }
  return rgba;
}

struct PictureCase {
  const char* name;
  int components;
  int largest_difference;  // 0: lossless
  int (*write)(const char* path, const Bytes& pixels, int components);
};

// Every type a save reads, by its contents: the names end in .img.
TEST(ReadImageFile, ReadsEachTypeIntoRgba) {
  const PictureCase cases[] = {
      {"PNG with alpha", 4, 0,
       [](const char* path, const Bytes& p, int n) {
         return stbi_write_png(path, kWidth, kHeight, n, p.data(), kWidth * n);
       }},
      {"grey PNG", 1, 0,
       [](const char* path, const Bytes& p, int n) {
         return stbi_write_png(path, kWidth, kHeight, n, p.data(), kWidth * n);
       }},
      {"BMP", 3, 0,
       [](const char* path, const Bytes& p, int n) {
         return stbi_write_bmp(path, kWidth, kHeight, n, p.data());
       }},
      {"TGA with alpha", 4, 0,
       [](const char* path, const Bytes& p, int n) {
         return stbi_write_tga(path, kWidth, kHeight, n, p.data());
       }},
      {"JPEG", 3, 12,
       [](const char* path, const Bytes& p, int n) {
         return stbi_write_jpg(path, kWidth, kHeight, n, p.data(), 95);
       }},
  };
  TempDir dir;
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / "picture.img").string();
    ASSERT_NE(c.write(path.c_str(), Pixels(c.components), c.components), 0);
    RgbaImage image;
    std::string error;
    ASSERT_EQ(ReadImageFile(path, kLargestSide, &image, &error), ImageRead::kDone) << error;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    const Bytes expected = ExpectedRgba(c.components);
    ASSERT_EQ(image.rgba.size(), expected.size());
    int largest = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      largest = std::max(largest, std::abs(int(image.rgba[i]) - int(expected[i])));
    }
    EXPECT_LE(largest, c.largest_difference);
  }
}

struct RefusalCase {
  const char* name;
  std::string bytes;  // the file's contents; empty: no file at all
  // A fragment that must occur in the error, in addition to the path.
  const char* message;
};

// Every refusal names the file; a damaged file of a known type names the type.
TEST(ReadImageFile, RefusesWithAMessageNamingTheFile) {
  TempDir dir;
  const std::string png_path = (dir / "whole.png").string();
  ASSERT_NE(stbi_write_png(png_path.c_str(), kWidth, kHeight, 4, Pixels(4).data(), kWidth * 4), 0);
  const Bytes png = test_files::ReadBytes(png_path);
  const RefusalCase cases[] = {
      {"missing", "", "cannot open "},
      {"text", "just some text, no picture", ": not a PNG, JPEG, BMP or TGA picture"},
      {"truncated PNG", std::string(png.begin(), png.begin() + long(png.size() / 2)), " as PNG: "},
      {"truncated JPEG", test_files::Literal("\xff\xd8\xff\xe0\0\x10JFIF"), " as JPEG: "},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / (std::string(c.name) + ".img")).string();
    if (!c.bytes.empty()) test_files::WriteBytes(path, c.bytes.data(), c.bytes.size());
    RgbaImage image;
    std::string error;
    EXPECT_EQ(ReadImageFile(path, kLargestSide, &image, &error), ImageRead::kUnreadable);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Headers alone, each declaring 30000 x 20000 pixels: the size is refused
// from the header, before the reader asks for the 2.2 GiB of pixels.
TEST(ReadImageFile, RefusesASideLongerThanWebPFromTheHeaderOfEachType) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"PNG", test_files::Literal("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x4e\x20"
                                  "\x08\x06\0\0\0\0\0\0\0")},
      {"JPEG", test_files::Literal("\xff\xd8\xff\xc0\0\x11\x08\x4e\x20\x75\x30\x03"
                                   "\x01\x11\0\x02\x11\0\x03\x11\0")},
      {"BMP", test_files::Literal("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x30\x75\0\0"
                                  "\x20\x4e\0\0\x01\0\x18\0\0\0\0\0\0\0\0\0\0\0\0\0"
                                  "\0\0\0\0\0\0\0\0\0\0\0\0")},
      {"TGA", test_files::Literal("\0\0\x02\0\0\0\0\0\0\0\0\0\x30\x75\x20\x4e\x20\0")},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / "header.img").string();
    test_files::WriteBytes(path, c.bytes.data(), c.bytes.size());
    RgbaImage image;
    std::string error;
    EXPECT_EQ(ReadImageFile(path, kLargestSide, &image, &error), ImageRead::kTooLarge);
    EXPECT_EQ(image.width, 30000);
    EXPECT_EQ(image.height, 20000);
    EXPECT_TRUE(image.rgba.empty());
  }
}

}  // namespace
