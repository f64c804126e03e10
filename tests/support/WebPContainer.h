// Hand-built WebP containers for tests: any chunk list, in any order, with any
// flags, so that files libwebp's own tools would never write can be opened.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_webp {

using Bytes = std::vector<uint8_t>;

struct Chunk {
  std::string fourcc;
  Bytes payload;
};

// VP8X flags.
constexpr uint8_t kIccFlag = 0x20;
constexpr uint8_t kAlphaFlag = 0x10;
constexpr uint8_t kExifFlag = 0x08;
constexpr uint8_t kXmpFlag = 0x04;
constexpr uint8_t kAnimationFlag = 0x02;

inline void PutLE(Bytes* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

inline uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// "RIFF", size, "WEBP" and the chunks, each padded to an even size.
inline Bytes RiffWebP(const std::vector<Chunk>& chunks) {
  Bytes body{'W', 'E', 'B', 'P'};
  for (const Chunk& chunk : chunks) {
    body.insert(body.end(), chunk.fourcc.begin(), chunk.fourcc.end());
    PutLE(&body, uint32_t(chunk.payload.size()), 4);
    body.insert(body.end(), chunk.payload.begin(), chunk.payload.end());
    if (chunk.payload.size() % 2 != 0) body.push_back(0);
  }
  Bytes file{'R', 'I', 'F', 'F'};
  PutLE(&file, uint32_t(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

inline Chunk Vp8x(uint8_t flags, int width, int height) {
  Chunk chunk{"VP8X", {flags, 0, 0, 0}};
  PutLE(&chunk.payload, uint32_t(width - 1), 3);
  PutLE(&chunk.payload, uint32_t(height - 1), 3);
  return chunk;
}

// The chunks of a file, in order (no validation beyond the bounds).
inline std::vector<Chunk> ChunksOf(const Bytes& file) {
  std::vector<Chunk> chunks;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const uint32_t size = GetLE32(&file[at + 4]);
    if (at + 8 + size > file.size()) throw std::runtime_error("chunk past the end");
    chunks.push_back(Chunk{std::string(file.begin() + at, file.begin() + at + 4),
                           Bytes(file.begin() + at + 8, file.begin() + at + 8 + size)});
    at += 8 + size + (size % 2);
  }
  return chunks;
}

// A small opaque-and-translucent picture that makes mixups of channels, rows
// or alpha visible.
inline Bytes TestPattern(int width, int height) {
  Bytes rgba;
  rgba.reserve(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.push_back(uint8_t(x * 37 + y));
      rgba.push_back(uint8_t(y * 53 + x * 3));
      rgba.push_back(uint8_t((x ^ y) * 29));
      rgba.push_back(uint8_t(x == 0 ? 255 : 40 + (x + y) * 11));
    }
  }
  return rgba;
}

// Every sample drawn from a fixed random sequence: the most detail a picture
// can have. Opaque unless `translucent`, when alpha is drawn too.
inline Bytes SaturatedNoise(int width, int height, bool translucent) {
  Bytes rgba(size_t(width) * height * 4);
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (size_t i = 0; i < rgba.size(); ++i) {
    if (i % 8 == 0) {  // xorshift64
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
    }
    rgba[i] = uint8_t(state >> (8 * (i % 8)));
  }
  if (!translucent) {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  return rgba;
}

}  // namespace test_webp
