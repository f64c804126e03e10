/*
 * Builds the linked records through which a plug-in sees a Document, and answers its pixel reads.
 * Construction makes one port and one channel record for each plane, held in deques and chained
 * through next pointers; the ports point at the Document's planes, so no pixels are copied at that
 * stage. ServePorts then hooks the host: a read is checked for port ownership, for an earlier
 * release, and for its rectangle and destination before rows are copied. After ReleaseReadPixels,
 * each successful read may also complete a channel list, whose pixels are then dropped.
 */
#include "host/DocumentDescriptor.h"

#include <cstring>
#include <string>

#include "host/SimulatedHost.h"

namespace {

constexpr SPErr kPortError = -1;

// Returns the error code so that a caller can record the violation and fail in one return
// statement.
SPErr Violation(SimulatedHost& host, const std::string& what) {
  host.violations().Add("ChannelPorts.ReadPixelsFromLevel: " + what);
  return kPortError;
}

// One row of samples, every `in_step`-th byte of the plane, into every
// `out_step`-th byte; the sample size is fixed at compile time so that the
// copy is a plain move, as a host's own would be.
template <size_t kBytes>
void CopySamples(const uint8_t* in, size_t in_step, uint8_t* pixel, size_t out_step,
                 int64_t columns) {
  for (int64_t x = 0; x < columns; ++x, in += in_step, pixel += out_step) {
    // memcpy asks for no alignment on either side, so 16- and 32-bit samples may start at any
    // byte.
    std::memcpy(pixel, in, kBytes);
  }
}

// Writes the samples of `rect` into the destination exactly as it describes
// itself: the rectangle's top-left pixel at `data`, `rowBits` between rows,
// `colBits` between pixels, the sample `bitOffset` bits into the pixel. The
// whole written range must lie in one block of the host's Buffer suite.
SPErr ReadFromPort(SimulatedHost& host, const HostChannelPort& port, int32_t level, VRect* rect,
                   const PixelMemoryDesc* destination) {
  if (rect == nullptr || destination == nullptr) return Violation(host, "null argument");
  if (level != 0) return Violation(host, "level " + std::to_string(level));
  // Empty and inverted rectangles are refused too, so rows and columns below are at least 1 and
  // the (rows - 1) and (columns - 1) terms cannot go negative.
  if (rect->top < 0 || rect->left < 0 || rect->bottom > port.height || rect->right > port.width ||
      rect->top >= rect->bottom || rect->left >= rect->right) {
    return Violation(host, "rectangle outside the document");
  }
  const int32_t depth = port.depth;
  // No depth conversion takes place, and the copy works in whole bytes, hence the multiples of 8.
  // The sample must also fit within its pixel: for an 8-bit channel in 32-bit pixels, bitOffset 24
  // passes (24 + 8 = 32) and 32 does not.
  if (destination->data == nullptr || destination->depth != depth || destination->bitOffset < 0 ||
      destination->bitOffset % 8 != 0 || destination->colBits % 8 != 0 ||
      destination->rowBits % 8 != 0 || destination->bitOffset + depth > destination->colBits) {
    return Violation(host, "destination of depth " + std::to_string(destination->depth) +
                               ", bit offset " + std::to_string(destination->bitOffset) + ", " +
                               std::to_string(destination->colBits) + " bits a pixel for a " +
                               std::to_string(depth) + "-bit channel");
  }
  const int64_t rows = rect->bottom - rect->top;
  const int64_t columns = rect->right - rect->left;
  // This also rules out zero and negative row strides, so the writes run forward from data and the
  // range check below needs only an end.
  if (destination->rowBits < columns * destination->colBits) {
    return Violation(host, "destination rows overlap");
  }
  // The range ends with the last sample, not with the last full row. For 4 rows of 10 pixels with
  // rowBits 320, colBits 32, bitOffset 8 and depth 8, it is 960 + 288 + 8 + 8 = 1264 bits, or 158
  // bytes, where four full rows would be 160.
  const int64_t end_bit = (rows - 1) * destination->rowBits + (columns - 1) * destination->colBits +
                          destination->bitOffset + depth;
  // Checked before the first copy, so a refused read leaves the destination untouched.
  if (!host.buffers().Contains(destination->data, static_cast<uint64_t>(end_bit / 8))) {
    return Violation(host, "destination not inside one host buffer");
  }
  const DocumentPlane& plane = *port.plane;
  const size_t out_step = static_cast<size_t>(destination->colBits / 8);
  uint8_t* out = static_cast<uint8_t*>(destination->data);
  for (int64_t y = 0; y < rows; ++y) {
    // The source is indexed in samples of the whole document, while the destination row counts
    // from the rectangle's top. With width 100, top 2 and left 5, row y = 1 starts at sample 3 *
    // 100 + 5 = 305.
    const uint8_t* in =
        plane.Sample(static_cast<size_t>((rect->top + y) * port.width + rect->left));
    uint8_t* pixel = out + (y * destination->rowBits + destination->bitOffset) / 8;
    switch (depth) {
      case 8:
        CopySamples<1>(in, plane.step, pixel, out_step, columns);
        break;
      case 16:
        CopySamples<2>(in, plane.step, pixel, out_step, columns);
        break;
      // Depths other than 8 and 16 are moved as four-byte samples.
      default:
        CopySamples<4>(in, plane.step, pixel, out_step, columns);
        break;
    }
  }
  return 0;
}

}  // namespace

DocumentDescriptor::DocumentDescriptor(const Document& document) : document_(document) {
  descriptor_.minVersion = kCurrentMinVersReadImageDocDesc;
  descriptor_.maxVersion = kCurrentMaxVersReadImageDocDesc;
  descriptor_.imageMode = document.mode;
  descriptor_.depth = document.depth;
  descriptor_.bounds = VRect{0, 0, document.height, document.width};
  // 72 in 16.16 fixed point, that is 72 * 65536 = 4718592.
  descriptor_.hResolution = 72 << 16;
  descriptor_.vResolution = 72 << 16;
  // Colour and transparency planes share list number 0, so the merged image counts as read only
  // when both are.
  descriptor_.mergedCompositeChannels = MakeList(document.composite, 0);
  descriptor_.mergedTransparency = MakeList(document.transparency, 0);
  ReadLayerDesc* previous = nullptr;
  for (size_t i = 0; i < document.layers.size(); ++i) {
    const DocumentLayer& layer = document.layers[i];
    ReadLayerDesc entry{};
    entry.minVersion = kCurrentMinVersReadLayerDesc;
    entry.maxVersion = kCurrentMaxVersReadLayerDesc;
    entry.compositeChannelsList = MakeList(layer.composite, i + 1);
    entry.transparency = MakeList(layer.transparency, i + 1);
    entry.isPixelBased = true;
    // The record borrows the characters from the layer's string, so the name must not change while
    // the descriptor is in use.
    entry.unicodeName = reinterpret_cast<const unichar*>(layer.name.c_str());
    entry.isVisible = true;
    entry.opacity = 255;
    entry.fillOpacity = 255;
    entry.blendMode = MakeFourCC("norm");
    // The entry goes into the deque before it is linked, because next must point at the stored
    // copy and not at the loop's local.
    layers_.push_back(entry);
    if (previous != nullptr) previous->next = &layers_.back();
    previous = &layers_.back();
  }
  descriptor_.layersDescriptor = layers_.empty() ? nullptr : &layers_.front();
  descriptor_.layerCount = static_cast<int32_t>(layers_.size());
  descriptor_.compositeChannelCount = static_cast<int32_t>(document.composite.size());
}

// Appends a port and a channel record for each plane and returns the first record, or null when
// there are no planes.
ReadChannelDesc* DocumentDescriptor::MakeList(const std::vector<DocumentPlane>& planes,
                                              size_t list) {
  ReadChannelDesc* head = nullptr;
  ReadChannelDesc* previous = nullptr;
  for (const DocumentPlane& plane : planes) {
    // The port keeps the address of the plane inside its vector, so adding or removing planes
    // later would leave the port dangling.
    ports_.push_back(
        HostChannelPort{&plane, document_.width, document_.height, document_.depth, list});
    port_set_.insert(&ports_.back());
    ReadChannelDesc channel{};
    channel.minVersion = kCurrentMinVersReadChannelDesc;
    channel.maxVersion = kCurrentMaxVersReadChannelDesc;
    channel.port = &ports_.back();
    channel.bounds = VRect{0, 0, document_.height, document_.width};
    channel.depth = document_.depth;
    channel.channelType = plane.channel_type;
    channel.name = "";
    channel.isEnabled = true;
    channel.limitBounds = channel.bounds;
    channels_.push_back(channel);
    if (previous != nullptr) previous->next = &channels_.back();
    if (head == nullptr) head = &channels_.back();
    previous = &channels_.back();
  }
  return head;
}

// Looks the address up without dereferencing it, so a pointer that is no port can be tested as
// well.
bool DocumentDescriptor::Owns(PIChannelPort port) const { return port_set_.count(port) > 0; }

void DocumentDescriptor::ServePorts(SimulatedHost& host) {
  // Both hooks capture this descriptor and the host by reference. A released port still answers
  // true here; it is the read that gets refused.
  host.hooks().can_read = [this, &host](PIChannelPort port, Boolean* can_read) -> SPErr {
    if (!Owns(port) || can_read == nullptr) {
      host.violations().Add("ChannelPorts.CanRead: unknown port or null answer");
      return kPortError;
    }
    *can_read = true;
    return 0;
  };
  host.hooks().read_pixels = [this, &host](PIChannelPort port, int32_t level, VRect* rect,
                                           const PixelMemoryDesc* destination) -> SPErr {
    // Ownership comes first because Read looks into the port straight away.
    if (!Owns(port)) return Violation(host, "unknown port");
    return Read(host, port, level, rect, destination);
  };
}

// A null document turns releasing off. Samples read before this call are already counted, but a
// list is tested only at its next successful read.
void DocumentDescriptor::ReleaseReadPixels(Document* document) { releasing_ = document; }

SPErr DocumentDescriptor::Read(SimulatedHost& host, HostChannelPort* port, int32_t level,
                               VRect* rect, const PixelMemoryDesc* destination) {
  // Must precede the copy: the planes of a released list have had their pixel pointers reset.
  if (port->released) {
    return Violation(host, "a channel of " +
                               (port->list == 0 ? std::string("the merged image")
                                                : "layer " + std::to_string(port->list - 1)) +
                               " read after the host let go of its pixels");
  }
  const SPErr error = ReadFromPort(host, *port, level, rect, destination);
  if (error != 0) return error;
  port->samples_read += uint64_t(rect->bottom - rect->top) * uint64_t(rect->right - rect->left);
  if (releasing_ != nullptr) ReleaseWhenWhole(port->list);
  return 0;
}

// Needs releasing_ to be set. List 3, for instance, gives the planes of layers[2].
std::vector<std::vector<DocumentPlane>*> DocumentDescriptor::ListPlanes(size_t list) {
  if (list == 0) return {&releasing_->composite, &releasing_->transparency};
  DocumentLayer& layer = releasing_->layers[list - 1];
  return {&layer.composite, &layer.transparency};
}

void DocumentDescriptor::ReleaseWhenWhole(size_t list) {
  // A channel is whole once its count reaches the document's area: for 100 by 50 pixels, five
  // strips of 10 rows bring it to 5000. One port of the list still short of that puts the release
  // off.
  const uint64_t whole = uint64_t(document_.width) * uint64_t(document_.height);
  for (const HostChannelPort& port : ports_) {
    if (port.list == list && port.samples_read < whole) return;
  }
  // The pixels the list's planes lie in; a single picture is the merged
  // image and its layer at once.
  std::unordered_set<const std::vector<uint8_t>*> released;
  for (std::vector<DocumentPlane>* planes : ListPlanes(list)) {
    for (const DocumentPlane& plane : *planes) released.insert(plane.pixels.get());
  }
  std::unordered_set<size_t> lists;
  // Goes from pixel blocks back to lists: a list with even one plane in a released block is let go
  // entirely. When a picture's lists 0 and 1 share their pixels, reading list 0 whole releases
  // list 1 as well, read or not.
  for (const HostChannelPort& port : ports_) {
    if (released.count(port.plane->pixels.get()) > 0) lists.insert(port.list);
  }
  for (HostChannelPort& port : ports_) port.released = port.released || lists.count(port.list) > 0;
  for (size_t other : lists) {
    for (std::vector<DocumentPlane>* planes : ListPlanes(other)) {
      // Only the pixel pointer is reset. The plane stays in its vector, which keeps the ports'
      // plane addresses valid.
      for (DocumentPlane& plane : *planes) plane.pixels.reset();
    }
  }
}
