// The preview job runs on the worker thread, where no exception may be
// thrown: the ARM64 build's C++ runtime keeps one exception record for the
// module, used by the host's thread. Here every C++ allocation on the job's
// thread throws, as when memory runs out: the job still completes, because it
// allocates only through libwebp and into memory prepared before it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "plugin/PreviewImages.h"
#include "tests/unit/SaveTestHost.h"

namespace {

// Set by the job's thread for the job's length, while the test's own thread
// only waits for it. (Not thread_local: the ARM64 programs run under an
// emulated Wine whose callbacks into a program may not restore the register
// that per-thread data is found through.)
std::atomic<bool> allocations_fail{false};

}  // namespace

// GCC 12 at -O2 takes the replaced operator delete's free() for a release of
// a block from a different allocator, though the replaced operator new gave
// it from malloc().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (allocations_fail) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
// The nothrow form too: the address sanitizer's own would hand out blocks of
// its allocator that the delete above gives to free() (the host's handles are
// made with it).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (allocations_fail) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(PreviewJobAllocation, TheJobMakesNoCppAllocationOnItsThread) {
  SaveTestHost host;
  MetadataSlot slots[kMetadataSlotCount] = {};
  for (bool animation : {false, true}) {
    SCOPED_TRACE(animation ? "animation" : "still");
    FrameList frames;
    ResizeFrameList(&frames, animation ? 2 : 1);
    for (FrameBuffer& frame : frames) {
      ASSERT_TRUE(AllocatePixelBuffer(&frame.pixels, 300, 200, 4, 8));
      std::memset(frame.pixels.data, 0x5a, 300 * 200 * 4);
      frame.duration_ms = 40;
    }
    WriteConfig settings;
    settings.animation = animation;
    PreviewJobImages images;
    // An area smaller than the frames, so that the overview is reduced too.
    ASSERT_TRUE(PreparePreviewImages(frames, VRect{0, 0, 100, 200}, &images));
    bool completed = false;
    bool threw = false;
    std::thread worker([&] {
      allocations_fail = true;
      try {
        completed = ComputePreviewImages(frames, settings, slots, &images, nullptr);
      } catch (...) {
        threw = true;
      }
      allocations_fail = false;
    });
    worker.join();
    EXPECT_FALSE(threw);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(images.scaled.empty());
    ReleasePreviewJobImages(&images);
  }
  EXPECT_EQ(host.live_buffers(), 0u);
}
