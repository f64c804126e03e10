// Scope owners of every libwebp object the plug-in holds, each released with
// the library's own call (all of which accept null): a deleter and a
// unique_ptr alias for the objects libwebp allocates, a small scope type for
// the records that libwebp fills in place.
#pragma once

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
using AnimDecoderPtr = std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter>;

struct AnimEncoderDeleter {
  void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
using AnimEncoderPtr = std::unique_ptr<WebPAnimEncoder, AnimEncoderDeleter>;

// A demuxer keeps pointers into the bytes it was made over, which must
// outlive it.
struct DemuxerDeleter {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
using DemuxerPtr = std::unique_ptr<WebPDemuxer, DemuxerDeleter>;

struct MuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using MuxPtr = std::unique_ptr<WebPMux, MuxDeleter>;

// One chunk looked up in a demuxer; its payload points into the demuxer's
// bytes.
class ChunkLookup {
 public:
  ChunkLookup(const WebPDemuxer* demuxer, const char* fourcc) {
    // Chunk number 0 is the last chunk with this tag: in a file holding
    // several, the last one wins.
    found_ = WebPDemuxGetChunk(demuxer, fourcc, 0, &iterator_) != 0;
  }
  ChunkLookup(const ChunkLookup&) = delete;
  ChunkLookup& operator=(const ChunkLookup&) = delete;
  ~ChunkLookup() { WebPDemuxReleaseChunkIterator(&iterator_); }

  // The chunk's payload, or an empty one when there is none.
  WebPData payload() const { return found_ ? iterator_.chunk : WebPData{nullptr, 0}; }

 private:
  WebPChunkIterator iterator_;
  bool found_;
};

// Releases a decoder's output record; with external memory it frees nothing
// of ours, but libwebp asks for the call after every decode.
class DecBufferOwner {
 public:
  explicit DecBufferOwner(WebPDecBuffer* buffer) : buffer_(buffer) {}
  ~DecBufferOwner() { WebPFreeDecBuffer(buffer_); }
  DecBufferOwner(const DecBufferOwner&) = delete;
  DecBufferOwner& operator=(const DecBufferOwner&) = delete;

 private:
  WebPDecBuffer* buffer_;
};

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
