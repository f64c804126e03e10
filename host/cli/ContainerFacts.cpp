#include "host/cli/ContainerFacts.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
using DemuxOwner = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

// The iterator starts zeroed, so the release in the destructor may run even when no frame was
// fetched.
struct IteratorOwner {
  WebPIterator iterator{};
  ~IteratorOwner() { WebPDemuxReleaseIterator(&iterator); }
};

// Put together byte by byte, so the machine's byte order and alignment do not matter. The caller
// makes sure that four bytes follow `offset`.
uint32_t ReadLittleEndian32(const std::string& bytes, size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", size, "WEBP"
constexpr size_t kChunkHeaderBytes = 8;  // fourcc, size

// The chunk tag at `offset` as a message shows it: quoted, each byte that is
// not printable ASCII (and the quote and backslash) escaped as C does, so
// that a NUL cuts no message short and no byte reaches the terminal raw; the
// bytes the file holds of it, when it ends inside the tag.
std::string ChunkTagText(const std::string& bytes, size_t offset) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "'";
  for (size_t i = offset; i < offset + 4 && i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\\' || byte == '\'') {
      text += '\\';
      text += char(byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += char(byte);
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  return text + "'";
}

// The chunks of the WebP container, each of which holds at least one byte.
bool IsFormatChunk(const std::string& bytes, size_t offset) {
  static constexpr const char* kTags[] = {"VP8 ", "VP8L", "VP8X", "ALPH", "ANIM",
                                          "ANMF", "ICCP", "EXIF", "XMP "};
  for (const char* tag : kTags) {
    if (bytes.compare(offset, 4, tag) == 0) return true;
  }
  return false;
}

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
  const uint64_t length = bytes.size();
  const std::string sizes = "the RIFF header gives " + std::to_string(claimed) +
                            " bytes, the file has " + std::to_string(length);
  if (claimed > length) return "truncated: " + sizes;
  // The chunks, each padded to an even size, must fill the RIFF size. A
  // chunk that passes it is cut short when its bytes also pass the file's
  // end, else the RIFF size is wrong.
  auto past_the_end = [&](const std::string& what, uint64_t needed, uint64_t end) {
    if (needed > length) {
      return "truncated: " + what + " needs " + std::to_string(needed) + " bytes, the file has " +
             std::to_string(length);
    }
    return "wrong RIFF size: " + what + " ends at byte " + std::to_string(end) + ", " + sizes;
  };
  std::string first_empty;  // a chunk of the format's own that holds nothing
  uint64_t offset = kRiffHeaderBytes;
  while (offset < claimed) {
    const std::string chunk =
        "chunk " + ChunkTagText(bytes, size_t(offset)) + " at byte " + std::to_string(offset);
    const uint64_t header_end = offset + kChunkHeaderBytes;
    if (header_end > claimed) return past_the_end("the header of " + chunk, header_end, header_end);
    const uint64_t size = ReadLittleEndian32(bytes, size_t(offset) + 4);
    const uint64_t end = header_end + size + (size & 1);
    if (end > claimed) {
      return past_the_end(chunk + " declares " + std::to_string(size) + " bytes and",
                          header_end + size, end);
    }
    if (size == 0 && first_empty.empty() && IsFormatChunk(bytes, size_t(offset))) {
      first_empty = chunk;
    }
    offset = end;
  }
  if (!first_empty.empty()) return "empty " + first_empty + ": it holds no data";
  return "corrupt bitstream: the container is whole, the image data in it is not";
}
