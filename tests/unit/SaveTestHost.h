// A minimal in-process host for the save-side unit tests: the Buffer, Handle
// and Property suites served to the core, with counts of what is live, and
// channel ports over planar sample arrays. Only one instance exists at a time.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "interface/HostInterface.h"
#include "tests/support/CoreSuites.h"

// The host's opaque handle and port types are defined by the simulated host;
// these tests use their own records behind the same pointers.
struct TestHandle {
  std::vector<char> bytes;
  int32_t reported_size;  // what GetSize answers
};
inline TestHandle* AsTestHandle(Handle h) { return reinterpret_cast<TestHandle*>(h); }

struct TestPort {
  std::vector<uint8_t> samples;  // planar, `depth` bits per sample, row-major
  int32_t width;
  int32_t height;
  int32_t depth;
};
inline PIChannelPort AsPort(TestPort* port) { return reinterpret_cast<PIChannelPort>(port); }

class SaveTestHost {
 public:
  SaveTestHost() {
    instance_ = this;
    buffers_.New = &BufferNew;
    buffers_.Dispose = &BufferDispose;
    handles_.New = &HandleNew;
    handles_.Dispose = &HandleDispose;
    handles_.SetLock = &HandleSetLock;
    handles_.GetSize = &HandleGetSize;
    properties_.numPropertyProcs = kCurrentPropertyProcsCount;
    properties_.getPropertyProc = &GetProperty;
    properties_.setPropertyProc = nullptr;
    ports_.CanRead = &CanRead;
    ports_.ReadPixelsFromLevel = &ReadPixels;
    suites_.Serve(kPSBufferSuite, kPSBufferSuiteVersion1, &buffers_);
    suites_.Serve(kPSHandleSuite, kPSHandleSuiteVersion2, &handles_);
    suites_.Serve(kPIPropertySuite, kPIPropertySuiteVersion, &properties_);
  }
  ~SaveTestHost() {
    ReleaseHostSuites();
    for (Handle h : live_handles_) delete AsTestHandle(h);
    instance_ = nullptr;
  }

  const PSChannelPortsSuite1* ports() { return &ports_; }
  size_t live_buffers() const { return live_buffers_.size(); }
  size_t live_handles() const { return live_handles_.size(); }
  int buffer_requests() const { return buffer_requests_; }

  Handle MakeHandle(const std::string& bytes) {
    Handle h = reinterpret_cast<Handle>(new TestHandle{
        std::vector<char>(bytes.begin(), bytes.end()), static_cast<int32_t>(bytes.size())});
    live_handles_.insert(h);
    return h;
  }
  void SetProperty(FourCharCode key, const std::string& bytes) { properties_map_[key] = bytes; }

  // Failure switches.
  bool fail_buffer_ = false;
  // From now on `count` more buffer requests are granted, and then none.
  void GrantBuffers(int count) { grant_buffers_ = buffer_requests_ + count; }
  bool fail_can_read_ = false;
  bool fail_read_ = false;
  bool shrink_read_rect_ = false;
  bool property_error_with_handle_ = false;  // Get fails but still hands a handle over
  void RemoveHandleDispose() { handles_.Dispose = nullptr; }

 private:
  static Ptr BufferNew(uint32_t* size, uint32_t) {
    ++instance_->buffer_requests_;
    if (instance_->fail_buffer_ || (instance_->grant_buffers_ >= 0 &&
                                    instance_->buffer_requests_ > instance_->grant_buffers_)) {
      return nullptr;
    }
    Ptr p = static_cast<Ptr>(std::malloc(*size == 0 ? 1 : *size));
    instance_->live_buffers_.insert(p);
    return p;
  }
  static void BufferDispose(Ptr* buffer) {
    if (*buffer != nullptr) {
      instance_->live_buffers_.erase(*buffer);
      std::free(*buffer);
    }
    *buffer = nullptr;
  }

  static Handle HandleNew(int32_t size) {
    return instance_->MakeHandle(std::string(static_cast<size_t>(size), '\0'));
  }
  static void HandleDispose(Handle h) {
    if (h == nullptr) return;
    instance_->live_handles_.erase(h);
    delete AsTestHandle(h);
  }
  static void HandleSetLock(Handle h, Boolean lock, Ptr* address, Boolean*) {
    if (lock) *address = AsTestHandle(h)->bytes.data();
  }
  static int32_t HandleGetSize(Handle h) { return AsTestHandle(h)->reported_size; }

  static OSErr GetProperty(FourCharCode, FourCharCode key, int32_t, intptr_t*, Handle* complex) {
    auto found = instance_->properties_map_.find(key);
    if (found == instance_->properties_map_.end()) return -1;
    *complex = instance_->MakeHandle(found->second);
    return instance_->property_error_with_handle_ ? -1 : 0;
  }

  static SPErr CanRead(PIChannelPort, Boolean* can_read) {
    *can_read = true;
    return instance_->fail_can_read_ ? -1 : 0;
  }
  static SPErr ReadPixels(PIChannelPort channel_port, int32_t, VRect* rect,
                          const PixelMemoryDesc* destination) {
    const TestPort* port = reinterpret_cast<const TestPort*>(channel_port);
    if (instance_->fail_read_) return -1;
    const int bytes = port->depth / 8;
    for (int32_t y = rect->top; y < rect->bottom; ++y) {
      for (int32_t x = rect->left; x < rect->right; ++x) {
        const int64_t bit = int64_t(y) * destination->rowBits + int64_t(x) * destination->colBits +
                            destination->bitOffset;
        std::memcpy(static_cast<uint8_t*>(destination->data) + bit / 8,
                    &port->samples[(size_t(y) * port->width + x) * bytes], bytes);
      }
    }
    if (instance_->shrink_read_rect_) rect->right -= 1;
    return 0;
  }

  static inline SaveTestHost* instance_ = nullptr;
  CoreSuites suites_;
  PSBufferSuite1 buffers_{};
  PSHandleSuite2 handles_{};
  PropertyProcs properties_{};
  PSChannelPortsSuite1 ports_{};
  std::set<Ptr> live_buffers_;
  std::set<Handle> live_handles_;
  std::map<FourCharCode, std::string> properties_map_;
  int buffer_requests_ = 0;
  int grant_buffers_ = -1;  // when not negative: requests up to this count are granted
};
