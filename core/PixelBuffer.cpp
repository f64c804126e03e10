/*
 * Allocates, converts, crops and scales interleaved images whose rows lie packed without padding.
 * ConvertTo8Bit, CropPixelBuffer and ScalePixelBuffer check their source, size the destination
 * through AllocatePixelBuffer, then walk rows located by RowAt. The source must be a different
 * buffer from the destination, because sizing the destination can free its block. Ownership
 * follows `data`: moving a buffer hands the block over, and the destructor releases whatever is
 * still held.
 */
#include "core/PixelBuffer.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

bool ValidDepth(int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }

// Three 16-bit channels give 6 bytes.
size_t BytesPerPixel(const PixelBuffer& buffer) {
  return static_cast<size_t>(buffer.channels) * static_cast<size_t>(buffer.depth / 8);
}

size_t RowBytes(const PixelBuffer& buffer) {
  return BytesPerPixel(buffer) * static_cast<size_t>(buffer.width);
}

// Both factors are size_t, which keeps the offset out of 32-bit signed arithmetic. Callers keep y
// within 0..height-1.
uint8_t* RowAt(const PixelBuffer& buffer, int32_t y) {
  return static_cast<uint8_t*>(buffer.data) + RowBytes(buffer) * static_cast<size_t>(y);
}

// Photoshop's 16-bit samples run 0..32768; >> 7 maps 32640 and above past 255.
uint8_t From16(const uint8_t* sample) {
  uint16_t v;
  // Copying the bytes reads the sample without requiring an aligned address.
  std::memcpy(&v, sample, sizeof v);
  // 16384 gives 128 and 32767 gives 255; full scale, 32768, gives 256 and needs the clamp.
  const unsigned shifted = v >> 7;
  return static_cast<uint8_t>(shifted > 255 ? 255 : shifted);
}

// 32-bit samples are floats nominally 0..1; out-of-range values and NaN clamp.
uint8_t From32(const uint8_t* sample) {
  float f;
  std::memcpy(&f, sample, sizeof f);
  const float scaled = f * 255.0f;
  if (scaled >= 255.0f) return 255;
  const float rounded = std::nearbyint(scaled);  // default rounding: halves to even
  // The negated test also catches NaN, which fails the comparison above too and becomes 0. A
  // sample of 0.5 scales to 127.5 and rounds to 128.
  if (!(rounded >= 0.0f)) return 0;
  return static_cast<uint8_t>(rounded);
}

// One conversion loop per source depth, so the per-sample work is a plain
// inline function.
template <uint8_t (*Convert)(const uint8_t*), size_t kSampleBytes>
void ConvertRows(const PixelBuffer& source, PixelBuffer* destination) {
  // The destination must already have the source's width and height, 8-bit samples and at least as
  // many channels.
  const int32_t in_channels = source.channels;
  const int32_t out_channels = destination->channels;
  for (int32_t y = 0; y < source.height; ++y) {
    const uint8_t* in = RowAt(source, y);
    uint8_t* out = RowAt(*destination, y);
    for (int32_t x = 0; x < source.width; ++x) {
      for (int32_t k = 0; k < in_channels; ++k, in += kSampleBytes) *out++ = Convert(in);
      // Channels the source lacks are filled as opaque: 10, 20, 30 becomes 10, 20, 30, 255.
      for (int32_t k = in_channels; k < out_channels; ++k) *out++ = 255;
    }
  }
}

uint8_t From8(const uint8_t* sample) { return *sample; }

// The crop and the scale share their checks and the destination setup.
bool PrepareCopyDestination(const PixelBuffer* source, PixelBuffer* destination, int32_t width,
                            int32_t height) {
  if (source == nullptr || source->data == nullptr || source->width < 1 || source->height < 1 ||
      source->depth % 8 != 0 || destination == nullptr || destination == source) {
    return false;
  }
  if (!AllocatePixelBuffer(destination, width, height, source->channels, source->depth)) {
    return false;
  }
  // Allocation sets RGB on new memory but leaves a reused buffer's mode alone, so the source's
  // mode is copied in either case.
  destination->mode = source->mode;
  return true;
}

}  // namespace

PixelBuffer::~PixelBuffer() { FreePixelBuffer(this); }

// The default member initialisers run first, so the assignment finds `data` null and has nothing
// to free.
PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept { *this = std::move(other); }

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this == &other) return *this;
  FreePixelBuffer(this);
  data = other.data;
  rowBits = other.rowBits;
  colBits = other.colBits;
  bitOffset = other.bitOffset;
  depth = other.depth;
  width = other.width;
  height = other.height;
  channels = other.channels;
  mode = other.mode;
  // Only the pointer is cleared. The sizes left in `other` do no harm, since AllocatePixelBuffer
  // reuses a buffer only when its `data` is non-null.
  other.data = nullptr;
  return *this;
}

bool AllocatePixelBuffer(PixelBuffer* buffer, int32_t width, int32_t height, int32_t channels,
                         int32_t depth) {
  if (buffer == nullptr) return false;
  // A matching block is reused with its old pixels and mode, so callers must overwrite every pixel
  // they need.
  if (buffer->data != nullptr && buffer->width == width && buffer->height == height &&
      buffer->channels == channels && buffer->depth == depth) {
    return true;
  }
  FreePixelBuffer(buffer);
  if (width < 1 || height < 1 || channels < 1 || channels > 4 || !ValidDepth(depth)) return false;
  // Four 32-bit samples of a 16384 x 16384 image are 2^32 bytes: the size is
  // computed in 64 bits and refused when the host's 32-bit size cannot carry it.
  const uint64_t size = static_cast<uint64_t>(height) * static_cast<uint64_t>(width) *
                        static_cast<uint64_t>(channels) * static_cast<uint64_t>(depth / 8);
  if (size > UINT32_MAX) return false;
  buffer->depth = depth;
  buffer->channels = channels;
  buffer->width = width;
  buffer->height = height;
  buffer->mode = plugInModeRGBColor;
  buffer->bitOffset = 0;
  // Four 8-bit channels give 32 bits per pixel, and a width of 100 then gives 3200 bits per row.
  buffer->colBits = channels * depth;
  buffer->rowBits = static_cast<int32_t>(static_cast<int64_t>(buffer->colBits) * width);
  int16_t result = noErr;
  AllocateHostBuffer(static_cast<uint32_t>(size), &buffer->data, &result);
  return result == noErr && buffer->data != nullptr;
}

void FreePixelBuffer(PixelBuffer* buffer) noexcept {
  if (buffer == nullptr || buffer->data == nullptr) return;
  // Pixel buffers live within one call, often in a scope owner that is
  // going away: the block must not stay behind in the buffer.
  FreeTransientHostBuffer(&buffer->data);
}

bool ConvertTo8Bit(const PixelBuffer* source, bool addOpaqueAlpha, PixelBuffer* destination) {
  if (source == nullptr || source->data == nullptr || source->width < 1 || source->height < 1 ||
      destination == nullptr || destination == source || !ValidDepth(source->depth) ||
      (addOpaqueAlpha && source->channels != 3)) {
    return false;
  }
  // Alpha can be added to three channels only, so this is 4 with it and the source's own count
  // without it.
  const int32_t out_channels = source->channels + (addOpaqueAlpha ? 1 : 0);
  if (!AllocatePixelBuffer(destination, source->width, source->height, out_channels, 8)) {
    return false;
  }
  switch (source->depth) {
    case 16:
      ConvertRows<From16, 2>(*source, destination);
      break;
    case 32:
      ConvertRows<From32, 4>(*source, destination);
      break;
    default:
      ConvertRows<From8, 1>(*source, destination);
      break;
  }
  return true;
}

bool CropPixelBuffer(const PixelBuffer* source, PixelBuffer* destination, int32_t width,
                     int32_t height, int32_t left, int32_t top) {
  // The sums are 64-bit so that a large offset plus the width cannot wrap and pass. These tests
  // precede the allocation, so a crop outside the source leaves the destination untouched.
  if (source == nullptr || width < 1 || height < 1 || left < 0 || top < 0 ||
      static_cast<int64_t>(left) + width > source->width ||
      static_cast<int64_t>(top) + height > source->height) {
    return false;
  }
  if (!PrepareCopyDestination(source, destination, width, height)) return false;
  const size_t pixel_bytes = BytesPerPixel(*source);
  const size_t row_bytes = RowBytes(*destination);
  for (int32_t y = 0; y < height; ++y) {
    // With 8-bit RGBA and left = 10, each copy starts 40 bytes into the source row and takes one
    // destination row.
    std::memcpy(RowAt(*destination, y), RowAt(*source, top + y) + pixel_bytes * left, row_bytes);
  }
  return true;
}

bool ScalePixelBuffer(const PixelBuffer* source, PixelBuffer* destination, int32_t width,
                      int32_t height) {
  if (!PrepareCopyDestination(source, destination, width, height)) return false;
  const size_t pixel_bytes = BytesPerPixel(*source);
  for (int32_t y = 0; y < height; ++y) {
    // Nearest-neighbour choice, rounding down: 4 rows scaled to 2 take rows 0 and 2, and 2 scaled
    // to 4 take 0, 0, 1, 1. Since y is below height, the result stays below source->height.
    const int64_t source_y = static_cast<int64_t>(y) * source->height / height;
    const uint8_t* in = RowAt(*source, static_cast<int32_t>(source_y));
    uint8_t* out = RowAt(*destination, y);
    for (int32_t x = 0; x < width; ++x) {
      const int64_t source_x = static_cast<int64_t>(x) * source->width / width;
      std::memcpy(out, in + pixel_bytes * static_cast<size_t>(source_x), pixel_bytes);
      out += pixel_bytes;
    }
  }
  return true;
}

// Shrinking destroys the dropped frames and so frees their pixels; growing appends empty frames.
void ResizeFrameList(FrameList* list, size_t count) {
  if (list != nullptr) list->resize(count);
}

void ClearFrameList(FrameList* list) { ResizeFrameList(list, 0); }
