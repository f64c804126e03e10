// The document's EXIF, XMP and colour profile on save: collected from the host
// into the metadata slots and added to the encoded file as container chunks.
#pragma once

#include "core/PluginData.h"

// With a Handle suite that lacks Dispose, GetSize or SetLock, nothing is
// collected (see RefuseKeptMetadataWithoutHandles).
OSErr CollectMetadata(const FormatRecord* record, MetadataSlot slots[kMetadataSlotCount]);
OSErr FetchDocumentProperty(FourCharCode key, MetadataSlot* slot);
// A host whose Handle suite lacks Dispose, GetSize or SetLock hands over no
// metadata that the plug-in could read, nor says whether there is any: once
// the settings are settled, a save that keeps any of it is refused with
// errPlugInHostInsufficient, and one that keeps none goes on.
OSErr RefuseKeptMetadataWithoutHandles(const WriteConfig& settings);
bool AddMetadataChunks(const WriteConfig& settings, const MetadataSlot slots[kMetadataSlotCount],
                       WebPData* file);
// Gives an animated file of the animation encoder the loop count of
// `settings` through the mux, which writes it as the encoder's own assembly
// does: the file is the one the encoder makes with that loop count. A file
// without one (a still, or an animation the encoder made a still of its one
// frame) stays as it is. False when the file cannot be parsed or memory runs
// out; the file is then unchanged.
bool SetLoopCount(const WriteConfig& settings, WebPData* file);
// The most bytes AddMetadataChunks adds to a file: every kept payload with its
// chunk header and padding, and the extended header.
uint64_t MetadataChunksBound(const WriteConfig& settings,
                             const MetadataSlot slots[kMetadataSlotCount]);
