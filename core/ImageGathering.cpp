#include "core/ImageGathering.h"

#include "core/FrameLayerName.h"
#include "core/HostList.h"
#include "interface/FormatLimits.h"

namespace {

bool IsAlphaType(int16_t type) { return type == ctTransparency || type == ctLayerMask; }

struct ChannelKinds {
  bool red = false;
  bool green = false;
  bool blue = false;
  bool alpha = false;
};

// Notes which of red, green, blue and alpha the reads will fill. Alpha is
// looked for in both lists: any transparency or mask channel that is read
// lands at sample 3, so the buffer must then have four samples per pixel.
ChannelKinds FindChannelKinds(const ReadChannelDesc* composite,
                              const ReadChannelDesc* transparency) {
  ChannelKinds kinds;
  for (const ReadChannelDesc& c : ChannelList(composite)) {
    kinds.red |= c.channelType == ctRed;
    kinds.green |= c.channelType == ctGreen;
    kinds.blue |= c.channelType == ctBlue;
    kinds.alpha |= IsAlphaType(c.channelType);
  }
  for (const ReadChannelDesc& c : ChannelList(transparency)) {
    kinds.alpha |= IsAlphaType(c.channelType);
  }
  return kinds;
}

void ReadChannelList(PluginData* data, int16_t* result, const ReadChannelDesc* list,
                     PixelBuffer* buffer) {
  for (const ReadChannelDesc& c : ChannelList(list)) {
    if (*result != noErr) return;
    ReadChannel(data, result, &c, buffer);
  }
}

void SetOpaqueAlpha(PixelBuffer* buffer) {
  uint8_t* pixel = static_cast<uint8_t*>(buffer->data);
  const size_t count = static_cast<size_t>(buffer->width) * static_cast<size_t>(buffer->height);
  for (size_t i = 0; i < count; ++i, pixel += 4) pixel[3] = 255;
}

// The document size from its bounds; false when either side is empty.
bool DocumentSize(const ReadImageDocumentDesc* document, int32_t* width, int32_t* height) {
  const int64_t w = static_cast<int64_t>(document->bounds.right) - document->bounds.left;
  const int64_t h = static_cast<int64_t>(document->bounds.bottom) - document->bounds.top;
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

}  // namespace

void ReadChannel(PluginData* data, int16_t* result, const ReadChannelDesc* channel,
                 PixelBuffer* buffer) {
  if (channel->port == nullptr) {
    *result = writErr;
    return;
  }
  const int32_t d = channel->depth;
  switch (channel->channelType) {
    case ctRed:
      buffer->bitOffset = 2 * d;
      break;
    case ctGreen:
      buffer->bitOffset = d;
      break;
    case ctBlue:
      buffer->bitOffset = 0;
      break;
    case ctTransparency:
    case ctLayerMask:
      buffer->bitOffset = 3 * d;
      break;
    default:
      return;  // spot and other channels are not part of the image
  }
  // The offsets above are in units of the channel's depth; a channel of
  // another depth than the buffer's would be written past its pixels.
  if (d != buffer->depth) {
    *result = writErr;
    return;
  }
  const PSChannelPortsSuite1* ports = data->channel_ports;
  Boolean can_read = false;
  if (ports == nullptr || ports->CanRead == nullptr || ports->ReadPixelsFromLevel == nullptr ||
      ports->CanRead(channel->port, &can_read) != 0) {
    *result = errPlugInHostInsufficient;
    return;
  }
  VRect rect{0, 0, buffer->height, buffer->width};
  if (ports->ReadPixelsFromLevel(channel->port, 0, &rect, AsPixelMemoryDesc(buffer)) != 0) {
    *result = errPlugInHostInsufficient;
    return;
  }
  if (static_cast<int64_t>(rect.right) - rect.left != buffer->width ||
      static_cast<int64_t>(rect.bottom) - rect.top != buffer->height) {
    *result = writErr;
  }
}

void ReadImage(PluginData* data, int16_t* result, const ReadChannelDesc* composite,
               const ReadChannelDesc* transparency, int32_t width, int32_t height, int32_t depth,
               PixelBuffer* output) {
  if (composite == nullptr || output == nullptr) {
    *result = writErr;
    return;
  }
  const ChannelKinds kinds = FindChannelKinds(composite, transparency);
  if (!kinds.red || !kinds.green || !kinds.blue) {
    *result = writErr;  // not an RGB document
    return;
  }
  if (depth != 8 && depth != 16 && depth != 32) {
    *result = writErr;  // no conversion to 8 bits exists
    return;
  }
  const int32_t channels = kinds.alpha ? 4 : 3;
  // Deeper documents are read at their depth and converted afterwards.
  PixelBuffer temporary;
  PixelBuffer* target = depth == 8 ? output : &temporary;
  if (!AllocatePixelBuffer(target, width, height, depth == 8 ? 4 : channels, depth)) {
    *result = memFullErr;
    return;
  }
  ReadChannelList(data, result, composite, target);
  ReadChannelList(data, result, transparency, target);
  if (*result == noErr && !kinds.alpha && depth == 8) SetOpaqueAlpha(target);
  // The source qualifies by now (its depth, size and channels were checked
  // above), so a failed conversion is the 8-bit buffer's memory.
  if (*result == noErr && target != output && !ConvertTo8Bit(target, channels < 4, output)) {
    *result = memFullErr;
  }
}

bool MergedImageHasAlpha(const FormatRecord* record) {
  const ReadImageDocumentDesc* document = record != nullptr ? record->documentInfo : nullptr;
  return document != nullptr &&
         FindChannelKinds(document->mergedCompositeChannels, document->mergedTransparency).alpha;
}

void GatherMergedImage(const FormatRecord* record, PluginData* data, int16_t* result,
                       PixelBuffer* output) {
  const ReadImageDocumentDesc* document = record != nullptr ? record->documentInfo : nullptr;
  int32_t width = 0;
  int32_t height = 0;
  if (document == nullptr || !DocumentSize(document, &width, &height)) {
    *result = writErr;
    return;
  }
  ReadImage(data, result, document->mergedCompositeChannels, document->mergedTransparency, width,
            height, document->depth, output);
}

void GatherLayerFrames(const FormatRecord* record, PluginData* data, int16_t* result,
                       FrameList* frames, HostProgress* progress) {
  const ReadImageDocumentDesc* document = record != nullptr ? record->documentInfo : nullptr;
  int32_t width = 0;
  int32_t height = 0;
  if (frames == nullptr || document == nullptr || !DocumentSize(document, &width, &height) ||
      document->layerCount < 1 || document->layerCount > kMaxAnimationFrames) {
    *result = writErr;
    return;
  }
  const int32_t count = document->layerCount;
  ResizeFrameList(frames, static_cast<size_t>(count));
  int32_t completed = 0;
  for (const ReadLayerDesc& layer : DocumentLayers(record)) {
    if (completed == count || *result != noErr) break;
    FrameBuffer& frame = (*frames)[static_cast<size_t>(completed)];
    if (!ParseFrameDuration(layer.unicodeName, &frame.duration_ms)) {
      *result = writErr;
      break;
    }
    ReadImage(data, result, layer.compositeChannelsList, layer.transparency, width, height,
              document->depth, &frame.pixels);
    if (*result != noErr) break;
    ++completed;
    if (progress != nullptr && !progress->Advance(completed, AnimationProgressTotal(count))) {
      *result = userCanceledErr;
      return;
    }
  }
  // A failed read of the last layer keeps its own code, and so does memory
  // that ran out on any layer; anything else shorter than the count is a
  // gathering failure.
  const bool last_layer_failed = completed == count - 1 && *result != noErr;
  if (completed < count && !last_layer_failed && *result != memFullErr) *result = writErr;
}

void GatherDocumentFrames(const FormatRecord* record, PluginData* data, int16_t* result,
                          bool animation, FrameList* frames, HostProgress* progress) {
  if (animation) {
    GatherLayerFrames(record, data, result, frames, progress);
    return;
  }
  ResizeFrameList(frames, 1);
  GatherMergedImage(record, data, result, &(*frames)[0].pixels);
}
