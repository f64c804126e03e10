/*
 * Gives the state block its starting values and releases the libwebp payloads it carries.
 * InitializePluginData overwrites pointers without freeing them, so it must not run on a block
 * that still owns memory.
 */
#include "core/PluginData.h"

#include <cstring>

void SetMetadataTags(MetadataSlot slots[kMetadataSlotCount]) {
  slots[kExifSlot].fourcc = "EXIF";
  // RIFF tags are four characters long, hence the trailing space.
  slots[kXmpSlot].fourcc = "XMP ";
  slots[kIccSlot].fourcc = "ICCP";
}

void ReleaseWebPData(WebPData* data) {
  WebPFree(const_cast<uint8_t*>(data->bytes));
  // Emptying the fields makes a second release harmless, as WebPFree accepts null.
  data->bytes = nullptr;
  data->size = 0;
}

void ClearMetadataSlots(MetadataSlot slots[kMetadataSlotCount]) {
  for (int i = 0; i < kMetadataSlotCount; ++i) ReleaseWebPData(&slots[i].payload);
}

void InitializePluginData(PluginData* data) {
  // The result is deliberately not looked at here: read start initialises the
  // configuration again and checks it there.
  WebPInitDecoderConfig(&data->decoder_config);
  data->write_config = WriteConfig{};
  data->file_size = 0;
  data->file_data = nullptr;
  for (MetadataSlot& slot : data->metadata) slot.payload = WebPData{nullptr, 0};
  SetMetadataTags(data->metadata);
  data->encoded = WebPData{nullptr, 0};
  data->anim_decoder = nullptr;
  data->previous_timestamp = 0;
  data->read_continue_took_frame = false;
  std::memset(data->layer_name, 0, sizeof data->layer_name);
  data->channel_ports = nullptr;
}
