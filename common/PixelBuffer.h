// Images in memory on the save side: interleaved pixel buffers in host memory,
// animation frames and frame lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/HostBuffer.h"

// One interleaved image. The first five fields are laid out exactly as the
// host's PixelMemoryDesc, so a buffer is handed to a channel-port read as its
// destination. Owns `data` (a HostBuffer); never copied while it holds memory.
// All zero is the empty buffer.
struct PixelBuffer {
  HostBuffer data;
  int32_t rowBits;
  int32_t colBits;
  int32_t bitOffset;
  int32_t depth;  // 8, 16 or 32 (32: float samples)
  int32_t width;
  int32_t height;
  int32_t channels;  // 3 or 4
  int32_t mode;      // host image mode, 3 (RGB) for new memory
};

struct FrameBuffer {
  PixelBuffer pixels;
  int32_t duration_ms;
};

// The frames of an animation in order. Call ClearFrameList before discarding
// one: the vector's storage alone does not release pixel memory.
using FrameList = std::vector<FrameBuffer>;

// The cast below stands only while the first five fields match the host's
// record in name, type and offset.
static_assert(std::is_standard_layout<PixelBuffer>::value, "PixelBuffer must stay a plain record");
#define LUMIVANE_SHARED_FIELD(field)                                                           \
  static_assert(                                                                               \
      offsetof(PixelBuffer, field) == offsetof(PixelMemoryDesc, field) &&                      \
          std::is_same<decltype(PixelBuffer::field), decltype(PixelMemoryDesc::field)>::value, \
      "PixelBuffer." #field " differs from PixelMemoryDesc." #field)
LUMIVANE_SHARED_FIELD(data);
LUMIVANE_SHARED_FIELD(rowBits);
LUMIVANE_SHARED_FIELD(colBits);
LUMIVANE_SHARED_FIELD(bitOffset);
LUMIVANE_SHARED_FIELD(depth);
#undef LUMIVANE_SHARED_FIELD

inline const PixelMemoryDesc* AsPixelMemoryDesc(const PixelBuffer* buffer) {
  return reinterpret_cast<const PixelMemoryDesc*>(buffer);
}

bool AllocatePixelBuffer(PixelBuffer* buffer, int32_t width, int32_t height, int32_t channels,
                         int32_t depth);
void FreePixelBuffer(PixelBuffer* buffer) noexcept;
bool ConvertTo8Bit(const PixelBuffer* source, bool addOpaqueAlpha, PixelBuffer* destination);
bool CropPixelBuffer(const PixelBuffer* source, PixelBuffer* destination, int32_t width,
                     int32_t height, int32_t left, int32_t top);
bool ScalePixelBuffer(const PixelBuffer* source, PixelBuffer* destination, int32_t width,
                      int32_t height);
void ResizeFrameList(FrameList* list, size_t count);
void ClearFrameList(FrameList* list);

// Scope owners for the gathering callers, so that pixel memory goes back to
// the host also when an exception leaves the operation.
class ScopedPixelBuffer {
 public:
  ScopedPixelBuffer() = default;
  ScopedPixelBuffer(const ScopedPixelBuffer&) = delete;
  ScopedPixelBuffer& operator=(const ScopedPixelBuffer&) = delete;
  ~ScopedPixelBuffer() { FreePixelBuffer(&buffer_); }

  PixelBuffer* get() { return &buffer_; }
  const PixelBuffer& operator*() const { return buffer_; }

 private:
  PixelBuffer buffer_{};
};

class ScopedFrameList {
 public:
  ScopedFrameList() = default;
  ScopedFrameList(const ScopedFrameList&) = delete;
  ScopedFrameList& operator=(const ScopedFrameList&) = delete;
  ~ScopedFrameList() { ClearFrameList(&frames_); }

  FrameList* get() { return &frames_; }

 private:
  FrameList frames_;
};
