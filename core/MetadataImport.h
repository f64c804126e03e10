// EXIF, XMP and ICC profile of an opened file handed to the host.
#pragma once

#include "core/PluginData.h"

bool ExtractMetadataChunks(const uint8_t* bytes, size_t size,
                           MetadataSlot slots[kMetadataSlotCount]);
OSErr PassMetadataToHost(FormatRecord* record, MetadataSlot slots[kMetadataSlotCount]);
OSErr SetMetadataProperty(const MetadataSlot& slot, FourCharCode key);
