// Scope owners of libwebp's encoding-side objects, each released with the
// library's own call.
#pragma once

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

// A picture that is freed on every path. Init must succeed before use.
class ScopedPicture {
 public:
  ScopedPicture() = default;
  ScopedPicture(const ScopedPicture&) = delete;
  ScopedPicture& operator=(const ScopedPicture&) = delete;
  ~ScopedPicture() {
    if (initialized_) WebPPictureFree(&picture_);
  }

  // False when the library and its headers disagree.
  bool Init() {
    initialized_ = WebPPictureInit(&picture_) != 0;
    return initialized_;
  }
  WebPPicture* get() { return &picture_; }
  WebPPicture* operator->() { return &picture_; }

 private:
  WebPPicture picture_;
  bool initialized_ = false;
};

// The memory writer's output, released unless it was handed on.
class ScopedMemoryWriter {
 public:
  ScopedMemoryWriter() { WebPMemoryWriterInit(&writer_); }
  ScopedMemoryWriter(const ScopedMemoryWriter&) = delete;
  ScopedMemoryWriter& operator=(const ScopedMemoryWriter&) = delete;
  ~ScopedMemoryWriter() { WebPMemoryWriterClear(&writer_); }

  WebPMemoryWriter* get() { return &writer_; }

  // Moves the written bytes into *output, which must be empty.
  void ReleaseInto(WebPData* output) {
    output->bytes = writer_.mem;
    output->size = writer_.size;
    WebPMemoryWriterInit(&writer_);
  }

 private:
  WebPMemoryWriter writer_;
};

struct AnimEncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
using AnimEncoderPtr = std::unique_ptr<WebPAnimEncoder, AnimEncoderDeleter>;

struct MuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using MuxPtr = std::unique_ptr<WebPMux, MuxDeleter>;

// A WebPData whose bytes come from libwebp, released unless taken.
class ScopedWebPData {
 public:
  ScopedWebPData() { WebPDataInit(&data_); }
  ScopedWebPData(const ScopedWebPData&) = delete;
  ScopedWebPData& operator=(const ScopedWebPData&) = delete;
  ~ScopedWebPData() { WebPDataClear(&data_); }

  WebPData* get() { return &data_; }
  WebPData Release() {
    WebPData taken = data_;
    WebPDataInit(&data_);
    return taken;
  }

 private:
  WebPData data_;
};
