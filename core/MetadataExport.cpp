#include "core/MetadataExport.h"

#include <cstring>

#include "core/FrameEncoder.h"
#include "core/HostHandleOwner.h"
#include "core/RoutineTable.h"
#include "core/WebPOwners.h"
#include "interface/HostKeys.h"

namespace {

// Whether the suite has every routine that reading a handle from the host
// takes: it is measured, locked and disposed of.
bool HandleSuiteReadsHandles(const PSHandleSuite2* handles) {
  return handles->Dispose != nullptr && handles->GetSize != nullptr && handles->SetLock != nullptr;
}

// Copies `size` bytes into a fresh payload owned by the slot.
OSErr CopyIntoSlot(const void* bytes, size_t size, MetadataSlot* slot) {
  uint8_t* copy = static_cast<uint8_t*>(WebPMalloc(size));
  if (copy == nullptr) return memFullErr;
  std::memcpy(copy, bytes, size);
  slot->payload.bytes = copy;
  slot->payload.size = size;
  return noErr;
}

OSErr CollectColorProfile(const FormatRecord* record, MetadataSlot* slot) {
  if (record->iCCprofileData == nullptr) return noErr;
  const HandleProcs* procs = LockingHandleProcs(record);
  if (procs == nullptr) return noErr;
  // Acquired before the lock so that a missing suite leaves nothing locked.
  // The size field is the host's word: the copy never passes the handle's
  // end, so without a way to measure it the profile is left out.
  const PSHandleSuite2* handles = record->iCCprofileSize > 0 ? HandleSuite() : nullptr;
  if (handles != nullptr && !HandleSuiteReadsHandles(handles)) return noErr;
  const Ptr bytes = procs->lockProc(record->iCCprofileData, false);
  if (bytes == nullptr) return vLckdErr;
  OSErr result = noErr;
  if (handles != nullptr) {
    const int32_t real_size = handles->GetSize(record->iCCprofileData);
    const int32_t size = real_size < record->iCCprofileSize ? real_size : record->iCCprofileSize;
    if (size > 0) result = CopyIntoSlot(bytes, static_cast<size_t>(size), slot);
  }
  procs->unlockProc(record->iCCprofileData);
  return result;
}

// A slot goes into the file when its keep flag is set and it holds bytes.
bool SlotIsKept(const WriteConfig& settings, const MetadataSlot slots[kMetadataSlotCount],
                int index) {
  const bool keep[kMetadataSlotCount] = {settings.keep_exif, settings.keep_xmp,
                                         settings.keep_color_profile};
  const WebPData& payload = slots[index].payload;
  return keep[index] && payload.bytes != nullptr && payload.size != 0;
}

// A chunk's header is its tag and its size; an odd payload is padded to even.
constexpr uint64_t kChunkHeaderBytes = 8;
// The extended header the mux writes when the file has none: a chunk of 10.
constexpr uint64_t kExtendedHeaderBytes = kChunkHeaderBytes + 10;

}  // namespace

OSErr FetchDocumentProperty(FourCharCode key, MetadataSlot* slot) {
  const PropertyProcs* properties = PropertySuite();
  if (!TableHasRoutine(properties, &PropertyProcs::getPropertyProc)) return noErr;
  // The Handle suite and every routine it needs here are checked before the
  // host hands over a handle: were one missing afterwards, the handle could
  // not be read or given back. Without them the property is not asked for
  // at all (it is complex only, so there is no asking whether it is there
  // without taking its handle); a save that keeps metadata is then refused
  // by RefuseKeptMetadataWithoutHandles.
  const PSHandleSuite2* handles = HandleSuite();
  if (!HandleSuiteReadsHandles(handles)) return noErr;
  Handle handle = nullptr;
  const OSErr error = properties->getPropertyProc(kPhotoshopSignature, key, 0, nullptr, &handle);
  if (handle == nullptr) return noErr;
  const HostHandleOwner owner(handles, handle);
  // A handle handed over with an error is still ours to dispose of; the
  // property counts as absent.
  if (error != noErr) return noErr;
  const int32_t size = handles->GetSize(handle);
  if (size <= 0) return noErr;
  Ptr address = nullptr;
  Boolean old_lock = false;
  handles->SetLock(handle, true, &address, &old_lock);
  if (address == nullptr) return vLckdErr;
  const OSErr result = CopyIntoSlot(address, static_cast<size_t>(size), slot);
  handles->SetLock(handle, false, &address, &old_lock);
  return result;
}

OSErr CollectMetadata(const FormatRecord* record, MetadataSlot slots[kMetadataSlotCount]) {
  ClearMetadataSlots(slots);
  OSErr result = FetchDocumentProperty(kExifProperty, &slots[kExifSlot]);
  if (result != noErr) return result;
  result = FetchDocumentProperty(kXmpProperty, &slots[kXmpSlot]);
  if (result != noErr) return result;
  return CollectColorProfile(record, &slots[kIccSlot]);
}

OSErr RefuseKeptMetadataWithoutHandles(const WriteConfig& settings) {
  const bool keeps = settings.keep_exif || settings.keep_xmp || settings.keep_color_profile;
  return keeps && !HandleSuiteReadsHandles(HandleSuite()) ? errPlugInHostInsufficient : noErr;
}

bool AddMetadataChunks(const WriteConfig& settings, const MetadataSlot slots[kMetadataSlotCount],
                       WebPData* file) {
  MuxPtr mux;
  for (int i = 0; i < kMetadataSlotCount; ++i) {
    if (!SlotIsKept(settings, slots, i)) continue;
    const WebPData& payload = slots[i].payload;
    if (!mux) {
      mux.reset(WebPMuxCreate(file, /*copy_data=*/1));
      if (!mux) return false;
    }
    // No copy: the slots outlive the mux.
    if (WebPMuxSetChunk(mux.get(), slots[i].fourcc, &payload, /*copy_data=*/0) != WEBP_MUX_OK) {
      return false;
    }
  }
  if (!mux) return true;
  ScopedWebPData assembled;
  if (WebPMuxAssemble(mux.get(), assembled.get()) != WEBP_MUX_OK) return false;
  ReleaseWebPData(file);
  *file = assembled.Release();
  return true;
}

bool SetLoopCount(const WriteConfig& settings, WebPData* file) {
  const int loop_count = AnimationLoopCount(settings);
  {
    const DemuxerPtr demuxer(WebPDemux(file));
    if (!demuxer) return false;
    if ((WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) == 0) return true;
    if (static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_LOOP_COUNT)) == loop_count) {
      return true;
    }
  }
  const MuxPtr mux(WebPMuxCreate(file, /*copy_data=*/1));
  if (!mux) return false;
  WebPMuxAnimParams params;
  if (WebPMuxGetAnimationParams(mux.get(), &params) != WEBP_MUX_OK) return false;
  params.loop_count = loop_count;
  if (WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK) return false;
  ScopedWebPData assembled;
  if (WebPMuxAssemble(mux.get(), assembled.get()) != WEBP_MUX_OK) return false;
  ReleaseWebPData(file);
  *file = assembled.Release();
  return true;
}

uint64_t MetadataChunksBound(const WriteConfig& settings,
                             const MetadataSlot slots[kMetadataSlotCount]) {
  uint64_t bytes = 0;
  for (int i = 0; i < kMetadataSlotCount; ++i) {
    if (!SlotIsKept(settings, slots, i)) continue;
    const uint64_t size = slots[i].payload.size;
    bytes += kChunkHeaderBytes + size + (size & 1);
  }
  return bytes == 0 ? 0 : bytes + kExtendedHeaderBytes;
}
