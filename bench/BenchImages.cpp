/*
 * Makes the benchmarks' inputs and encodes the synthesised ones. Pixels travel in Picture as RGBA
 * rows without padding, so the encoding calls here pass a stride of width * 4. AlphaPicture feeds
 * EncodeLossless and AnimationFrames feeds EncodeAnimation; both generators depend on nothing but
 * pixel and frame indices, so every run gets the same input. A failure detected here ends the
 * process through Fail with status 1 instead of returning an error to the caller.
 */
#include "bench/BenchImages.h"

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <cstdlib>

#include "core/WebPOwners.h"

namespace {

uint8_t Clamp(int value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); }

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "benchmark inputs: %s\n", what);
  std::exit(1);
}

// A cheap hash for flat colour blocks that change from block to block.
uint32_t Hash(uint32_t x, uint32_t y) {
  // Unsigned arithmetic wraps by design. The offset on y keeps block (0, 0) from hashing to 0.
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
  // A product's low bits depend only on the low bits of its factors, so the high bits are folded
  // down first; AlphaPicture tests the lowest two.
  h ^= h >> 15;
  return h * 0xC2B2AE3Du;
}

}  // namespace

const Bytes& PhotoFile() {
  // Read on the first call only; the returned reference stays valid until the process ends.
  static const Bytes file = [] {
    const char* path = std::getenv("LUMIVANE_BENCH_PHOTO");
    if (path == nullptr || *path == '\0') Fail("LUMIVANE_BENCH_PHOTO names no photograph");
    Bytes bytes = ReadEntireFile(path);
    if (bytes.empty()) Fail("the photograph is empty");
    return bytes;
  }();
  return file;
}

Picture DecodeStill(const Bytes& file) {
  Picture picture;
  uint8_t* rgba = WebPDecodeRGBA(file.data(), file.size(), &picture.width, &picture.height);
  if (rgba == nullptr) Fail("libwebp cannot decode a picture");
  // Widening to size_t before multiplying keeps the byte count out of int arithmetic. The pixels
  // are copied because libwebp allocated the buffer and WebPFree has to release it.
  picture.rgba.assign(rgba, rgba + size_t(picture.width) * picture.height * 4);
  WebPFree(rgba);
  return picture;
}

Picture AlphaPicture() {
  Picture picture{2048, 2048, {}};
  picture.rgba.resize(size_t(picture.width) * picture.height * 4);
  uint8_t* out = picture.rgba.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x, out += 4) {
      const uint32_t block = Hash(uint32_t(x / 64), uint32_t(y / 64));
      // Blocks are 64 pixels square, and those whose hash ends in two zero bits, about one in
      // four, take the gradient instead of a flat colour.
      const bool inside = (block & 3) != 0;
      out[0] = Clamp(inside ? int(block >> 8 & 0xFF) : x * 255 / picture.width);
      out[1] = Clamp(inside ? int(block >> 16 & 0xFF) : y * 255 / picture.height);
      out[2] = Clamp(((x + y) / 8) % 2 == 0 ? 200 : int(block >> 24));
      const int dx = x - picture.width / 2, dy = y - picture.height / 2;
      const int distance = (dx * dx + dy * dy) / 4096;
      // Both falloffs rely on Clamp. At the centre distance is 0, giving 255 inside and 320,
      // clamped to 255, outside. At corner (0, 0) it is 2 * 1024 * 1024 / 4096 = 512, giving -1
      // and -192, both clamped to 0.
      out[3] = Clamp(inside ? 255 - distance / 2 : 320 - distance);
    }
  }
  return picture;
}

std::vector<Picture> AnimationFrames() {
  std::vector<Picture> frames(100);
  for (size_t i = 0; i < frames.size(); ++i) {
    Picture& frame = frames[i];
    frame = Picture{640, 480, Bytes(size_t(640) * 480 * 4)};
    // The ball moves 5 pixels right per frame, from 40 to 535, while its height runs from 180 to
    // 294 and jumps back every 20 frames. With a radius of 50 it stays inside the frame.
    const int ball_x = int(40 + i * 5), ball_y = int(240 + (i % 20) * 6 - 60);
    uint8_t* out = frame.rgba.data();
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x, out += 4) {
        const int dx = x - ball_x, dy = y - ball_y;
        const bool ball = dx * dx + dy * dy < 50 * 50;
        const bool bar = x > int(i * 6) && x < int(i * 6) + 30 && y > 380;
        out[0] = Clamp(ball ? 230 : bar ? 20 : x * 255 / 640);
        out[1] = Clamp(ball ? 60 : bar ? 200 : 128 + (y % 32));
        out[2] = Clamp(ball ? 40 : bar ? 90 : y * 255 / 480);
        out[3] = 255;
      }
    }
  }
  return frames;
}

Bytes EncodeLossless(const Picture& picture) {
  uint8_t* output = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height,
                                             picture.width * 4, &output);
  if (size == 0) Fail("lossless encoding failed");
  Bytes file(output, output + size);
  WebPFree(output);
  return file;
}

Bytes EncodeAnimation(const std::vector<Picture>& frames) {
  WebPAnimEncoderOptions options;
  WebPConfig config;
  // Both initialisers return 0 when the headers and the linked library disagree on the ABI
  // version.
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) Fail("libwebp version");
  const AnimEncoderPtr encoder(WebPAnimEncoderNew(frames[0].width, frames[0].height, &options));
  WebPPicture picture;
  if (encoder == nullptr || !WebPPictureInit(&picture)) Fail("animation encoder");
  int timestamp = 0;
  for (const Picture& frame : frames) {
    picture.use_argb = 1;
    picture.width = frame.width;
    picture.height = frame.height;
    if (!WebPPictureImportRGBA(&picture, frame.rgba.data(), frame.width * 4) ||
        !WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config)) {
      Fail("animation frame");
    }
    // The import allocates a pixel buffer for each frame, so it is released before the next one is
    // imported.
    WebPPictureFree(&picture);
    timestamp += kAnimationFrameMs;
  }
  WebPData assembled{nullptr, 0};
  // The null frame marks the end of the last one: 100 frames at 40 ms end at 4000.
  if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
      !WebPAnimEncoderAssemble(encoder.get(), &assembled)) {
    Fail("animation assembly");
  }
  Bytes file(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return file;
}
