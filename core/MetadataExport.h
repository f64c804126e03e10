// The document's EXIF, XMP and colour profile on save: collected from the host
// into the metadata slots and added to the encoded file as container chunks.
#pragma once

#include "core/PluginData.h"

OSErr CollectMetadata(const FormatRecord* record, MetadataSlot slots[kMetadataSlotCount]);
OSErr FetchDocumentProperty(FourCharCode key, MetadataSlot* slot);
bool AddMetadataChunks(const WriteConfig& settings, const MetadataSlot slots[kMetadataSlotCount],
                       WebPData* file);
// The most bytes AddMetadataChunks adds to a file: every kept payload with its
// chunk header and padding, and the extended header.
uint64_t MetadataChunksBound(const WriteConfig& settings,
                             const MetadataSlot slots[kMetadataSlotCount]);
