// Images in memory on the save side: interleaved pixel buffers in host memory,
// animation frames and frame lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/HostBuffer.h"

// One interleaved image. The first five fields are laid out exactly as the
// host's PixelMemoryDesc, so a buffer is handed to a channel-port read as its
// destination. Owns `data` (a HostBuffer) and hands it back to the host when
// it goes; moved, never copied (a copy would hand the block back twice).
// Default-constructed it is the empty buffer, all zero.
struct PixelBuffer {
  HostBuffer data = nullptr;
  int32_t rowBits = 0;
  int32_t colBits = 0;
  int32_t bitOffset = 0;
  int32_t depth = 0;  // 8, 16 or 32 (32: float samples)
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;  // 3 or 4
  int32_t mode = 0;      // host image mode, 3 (RGB) for new memory

  PixelBuffer() = default;
  ~PixelBuffer();
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
};

struct FrameBuffer {
  PixelBuffer pixels;
  int32_t duration_ms = 0;
};

// The frames of an animation in order; each frame frees its pixels when the
// list drops it.
using FrameList = std::vector<FrameBuffer>;

static_assert(!std::is_copy_constructible<PixelBuffer>::value &&
                  !std::is_copy_assignable<PixelBuffer>::value,
              "a copy of a PixelBuffer would free its block twice");
static_assert(!std::is_copy_constructible<FrameBuffer>::value,
              "a copy of a frame would free its pixels twice");
// A growing FrameList moves its frames rather than failing to compile.
static_assert(std::is_nothrow_move_constructible<FrameBuffer>::value,
              "frames move without throwing");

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
// Releases the block before the buffer goes.
void FreePixelBuffer(PixelBuffer* buffer) noexcept;
bool ConvertTo8Bit(const PixelBuffer* source, bool addOpaqueAlpha, PixelBuffer* destination);
bool CropPixelBuffer(const PixelBuffer* source, PixelBuffer* destination, int32_t width,
                     int32_t height, int32_t left, int32_t top);
bool ScalePixelBuffer(const PixelBuffer* source, PixelBuffer* destination, int32_t width,
                      int32_t height);
void ResizeFrameList(FrameList* list, size_t count);
// Releases every frame before the list goes.
void ClearFrameList(FrameList* list);
