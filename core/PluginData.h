// The plug-in's one long-lived state block and the save settings it carries
// from one save to the next.
//
// Every function of the plug-in sees this header, and reports failure in one
// of three ways, by what it is:
// - Selector operations and their steps (taking the record, the state block
//   and the int16 result) store a host result code in *result and return
//   normally; most steps do nothing when they find *result already non-zero,
//   so a chain of steps stops at its first failure.
// - Helpers that call the host (metadata to and from the host, the file
//   primitives, host handles) return the host's OSErr, noErr on success; the
//   operation that calls them stores it.
// - Buffer, encoder and decoder steps (pixel buffers, libwebp) answer true or
//   false, and their caller names the code: readErr on the open side, writErr
//   on the save side, memFullErr where memory ran out.
#pragma once

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/mux_types.h>

#include <cstdint>

#include "interface/HostInterface.h"

// A pointer slot that is either null or owns one block of the host's Buffer
// suite (see HostBuffer.h for the two operations that fill and empty it).
using HostBuffer = void*;

// The save settings, always copied whole.
struct WriteConfig {
  int32_t quality = 75;     // 0..100; 98 and above encode losslessly
  int32_t compression = 1;  // 0 fastest, 1 default, 2 slowest
  bool keep_exif = false;
  bool keep_xmp = false;
  bool keep_color_profile = false;
  bool loop_forever = true;
  bool animation = false;  // decided afresh at every options start
  bool show_preview = false;
};

// One metadata chunk in transit: the RIFF tag and a payload owned by the slot
// (bytes from WebPMalloc, released with WebPFree).
struct MetadataSlot {
  const char* fourcc;
  WebPData payload;
};

constexpr int kMetadataSlotCount = 3;
enum MetadataIndex { kExifSlot = 0, kXmpSlot = 1, kIccSlot = 2 };

// Sets the three tags "EXIF", "XMP ", "ICCP". Called on every entry as well as
// at creation: the block can outlive a module that the host unloads and loads
// again at another address, and the tag texts live in the module.
void SetMetadataTags(MetadataSlot slots[kMetadataSlotCount]);

// Releases the three payloads and empties them; the tags stay.
void ClearMetadataSlots(MetadataSlot slots[kMetadataSlotCount]);

// Releases the bytes of a libwebp-owned WebPData and empties it.
void ReleaseWebPData(WebPData* data);

struct PluginData {
  WebPDecoderConfig decoder_config;
  WriteConfig write_config;
  uint64_t file_size;
  HostBuffer file_data;
  MetadataSlot metadata[kMetadataSlotCount];
  WebPData encoded;
  WebPAnimDecoder* anim_decoder;
  int32_t previous_timestamp;
  // Read continue took a frame from the decoder: the layers then restart it,
  // so that layer 0 is the first frame whichever selector comes first. Past
  // its initial value, set and cleared by the frame decoder only.
  bool read_continue_took_frame;
  unichar layer_name[256];
  const PSChannelPortsSuite1* channel_ports;
};

// Gives a freshly allocated block its initial values (channel_ports empty).
void InitializePluginData(PluginData* data);
