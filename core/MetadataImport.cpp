#include "core/MetadataImport.h"

#include <cstring>

#include "core/HostHandleOwner.h"
#include "core/RoutineTable.h"
#include "core/WebPOwners.h"
#include "interface/HostKeys.h"

namespace {

bool IsEmpty(const WebPData& payload) { return payload.bytes == nullptr || payload.size == 0; }

OSErr PassColorProfile(FormatRecord* record, const WebPData& profile) {
  if (IsEmpty(profile)) return noErr;
  // Without the record's handle callbacks the host takes no profile; the file
  // still opens.
  const HandleProcs* procs = LockingHandleProcs(record);
  if (procs == nullptr) return noErr;
  const PSHandleSuite2* suite = CompleteHandleSuite();
  if (suite == nullptr) return errPlugInHostInsufficient;
  HostHandleOwner handle(suite, nullptr);
  const OSErr error = NewHandleWithBytes(suite, procs, profile.bytes, profile.size, &handle);
  if (error != noErr) return error;
  record->iCCprofileData = handle.release();
  record->iCCprofileSize = static_cast<int32_t>(profile.size);
  return noErr;
}

}  // namespace

bool ExtractMetadataChunks(const uint8_t* bytes, size_t size,
                           MetadataSlot slots[kMetadataSlotCount]) {
  ClearMetadataSlots(slots);
  const WebPData file{bytes, size};
  // WebPDemux keeps pointers into the file's bytes; each chunk is copied out
  // before the demuxer goes.
  DemuxerPtr demuxer(WebPDemux(&file));
  if (demuxer == nullptr) return false;
  for (int i = 0; i < kMetadataSlotCount; ++i) {
    const ChunkLookup chunk(demuxer.get(), slots[i].fourcc);
    const WebPData payload = chunk.payload();
    if (IsEmpty(payload)) continue;
    uint8_t* copy = static_cast<uint8_t*>(WebPMalloc(payload.size));
    if (copy == nullptr) return false;
    std::memcpy(copy, payload.bytes, payload.size);
    slots[i].payload = WebPData{copy, payload.size};
  }
  return true;
}

OSErr SetMetadataProperty(const MetadataSlot& slot, FourCharCode key) {
  const WebPData& payload = slot.payload;
  if (IsEmpty(payload)) return noErr;
  const PSHandleSuite2* suite = CompleteHandleSuite();
  if (suite == nullptr) return errPlugInHostInsufficient;
  HostHandleOwner handle(suite, nullptr);
  const OSErr error = NewHandleWithBytes(suite, nullptr, payload.bytes, payload.size, &handle);
  if (error != noErr) return error;

  const PropertyProcs* properties = PropertySuite();
  if (!TableHasRoutine(properties, &PropertyProcs::setPropertyProc)) {
    return errPlugInHostInsufficient;
  }
  // The host copies a complex value it accepts; the handle stays the
  // plug-in's, and its owner disposes of it whatever the answer.
  return properties->setPropertyProc(kPhotoshopSignature, key, 0, 0, handle.get());
}

OSErr PassMetadataToHost(FormatRecord* record, MetadataSlot slots[kMetadataSlotCount]) {
  // The order is fixed (EXIF, XMP, profile) and the first failure stops the
  // rest; what was set before it stays set.
  OSErr error = SetMetadataProperty(slots[kExifSlot], kExifProperty);
  if (error != noErr) return error;
  error = SetMetadataProperty(slots[kXmpSlot], kXmpProperty);
  if (error != noErr) return error;
  return PassColorProfile(record, slots[kIccSlot].payload);
}
