#include "host/cli/ContainerFacts.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
using DemuxOwner = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

struct IteratorOwner {
  WebPIterator iterator{};
  ~IteratorOwner() { WebPDemuxReleaseIterator(&iterator); }
};

uint32_t ReadLittleEndian32(const std::string& bytes, size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", size, "WEBP"
constexpr size_t kChunkHeaderBytes = 8;  // fourcc, size

}  // namespace

bool ReadContainerFacts(const std::string& bytes, ContainerFacts* facts) {
  *facts = ContainerFacts{};
  const WebPData data = {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  const DemuxOwner demuxer(WebPDemux(&data));
  if (!demuxer) return false;
  const uint32_t flags = WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS);
  WebPBitstreamFeatures features;
  facts->has_alpha =
      (flags & ALPHA_FLAG) != 0 ||
      (WebPGetFeatures(data.bytes, data.size, &features) == VP8_STATUS_OK && features.has_alpha);
  const bool animated = (flags & ANIMATION_FLAG) != 0;
  if (animated) facts->loop_count = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_LOOP_COUNT));
  IteratorOwner frames;
  if (!WebPDemuxGetFrame(demuxer.get(), 1, &frames.iterator)) return true;
  do {
    const WebPData& frame = frames.iterator.fragment;
    if (WebPGetFeatures(frame.bytes, frame.size, &features) == VP8_STATUS_OK) {
      facts->lossy = facts->lossy || features.format == 1;
      facts->lossless = facts->lossless || features.format == 2;
    }
    if (animated) facts->durations.push_back(frames.iterator.duration);
  } while (WebPDemuxNextFrame(&frames.iterator));
  return true;
}

std::string DescribeDamage(const std::string& bytes) {
  if (bytes.size() < kRiffHeaderBytes || bytes.compare(0, 4, "RIFF") != 0 ||
      bytes.compare(8, 4, "WEBP") != 0) {
    return "not a RIFF/WEBP file";
  }
  const uint64_t claimed = uint64_t(ReadLittleEndian32(bytes, 4)) + 8;
  const std::string sizes = "the RIFF header gives " + std::to_string(claimed) +
                            " bytes, the file has " + std::to_string(bytes.size());
  if (claimed > bytes.size()) return "truncated: " + sizes;
  // The chunks, each padded to an even size, must fill the RIFF size.
  uint64_t offset = kRiffHeaderBytes;
  while (offset + kChunkHeaderBytes <= claimed) {
    const uint64_t size = ReadLittleEndian32(bytes, size_t(offset) + 4);
    const uint64_t end = offset + kChunkHeaderBytes + size + (size & 1);
    if (end > claimed) {
      const std::string chunk = bytes.substr(size_t(offset), 4);
      if (offset + kChunkHeaderBytes + size > bytes.size()) {
        return "truncated: chunk '" + chunk + "' needs " +
               std::to_string(offset + kChunkHeaderBytes + size) + " bytes, the file has " +
               std::to_string(bytes.size());
      }
      return "wrong RIFF size: chunk '" + chunk + "' ends at byte " + std::to_string(end) + ", " +
             sizes;
    }
    offset = end;
  }
  if (offset != claimed) {
    return "wrong RIFF size: its chunks end at byte " + std::to_string(offset) + ", " + sizes;
  }
  return "corrupt bitstream: the container is whole, the image data in it is not";
}
