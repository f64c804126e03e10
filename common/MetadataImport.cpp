#include "MetadataImport.h"

#include <climits>
#include <cstring>
#include <memory>

#include "HostHandleOwner.h"
#include "RoutineTable.h"

namespace {

struct DemuxerDeleter {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
using DemuxerOwner = std::unique_ptr<WebPDemuxer, DemuxerDeleter>;

// One chunk looked up in a demuxer, released with the library's own call.
class ChunkLookup {
 public:
  ChunkLookup(const WebPDemuxer* demuxer, const char* fourcc) {
    // Chunk number 0 is the last chunk with this tag: in a file holding
    // several, the last one wins.
    found_ = WebPDemuxGetChunk(demuxer, fourcc, 0, &iterator_) != 0;
  }
  ChunkLookup(const ChunkLookup&) = delete;
  ChunkLookup& operator=(const ChunkLookup&) = delete;
  ~ChunkLookup() { WebPDemuxReleaseChunkIterator(&iterator_); }

  // The chunk's payload, or an empty one when there is none.
  WebPData payload() const { return found_ ? iterator_.chunk : WebPData{nullptr, 0}; }

 private:
  WebPChunkIterator iterator_;
  bool found_;
};

bool IsEmpty(const WebPData& payload) { return payload.bytes == nullptr || payload.size == 0; }

const FourCharCode kExifKey = MakeFourCC("EXIF");
const FourCharCode kXmpKey = MakeFourCC("xmpd");

OSErr PassColorProfile(FormatRecord* record, const WebPData& profile) {
  if (IsEmpty(profile)) return noErr;
  // Without the record's handle callbacks the host takes no profile; the file
  // still opens.
  const HandleProcs* procs = record->handleProcs;
  if (procs == nullptr) return noErr;
  if (!TableReaches(*procs, &HandleProcs::unlockProc)) return errPlugInHostInsufficient;
  if (procs->lockProc == nullptr || procs->unlockProc == nullptr) return noErr;
  const PSHandleSuite2* suite = CompleteHandleSuite();
  if (suite == nullptr) return errPlugInHostInsufficient;
  if (profile.size > INT32_MAX) return memFullErr;
  HostHandleOwner handle(suite, suite->New(static_cast<int32_t>(profile.size)));
  if (handle.get() == nullptr) return memFullErr;
  Ptr address = procs->lockProc(handle.get(), false);
  if (address == nullptr) return vLckdErr;
  std::memcpy(address, profile.bytes, profile.size);
  procs->unlockProc(handle.get());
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
  DemuxerOwner demuxer(WebPDemux(&file));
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
  if (payload.size > INT32_MAX) return memFullErr;
  HostHandleOwner handle(suite, suite->New(static_cast<int32_t>(payload.size)));
  if (handle.get() == nullptr) return memFullErr;
  Ptr address = nullptr;
  Boolean old_lock = 0;
  suite->SetLock(handle.get(), true, &address, &old_lock);
  if (address == nullptr) return vLckdErr;
  std::memcpy(address, payload.bytes, payload.size);
  suite->SetLock(handle.get(), false, &address, &old_lock);

  const PropertyProcs* properties = PropertySuite();
  if (!TableHasRoutine(properties, &PropertyProcs::setPropertyProc)) {
    return errPlugInHostInsufficient;
  }
  const OSErr error = properties->setPropertyProc(kPhotoshopSignature, key, 0, 0, handle.get());
  // Only a property the host accepted is its to keep.
  if (error == noErr) handle.release();
  return error;
}

OSErr PassMetadataToHost(FormatRecord* record, MetadataSlot slots[kMetadataSlotCount]) {
  // The order is fixed (EXIF, XMP, profile) and the first failure stops the
  // rest; what was set before it stays set.
  OSErr error = SetMetadataProperty(slots[kExifSlot], kExifKey);
  if (error != noErr) return error;
  error = SetMetadataProperty(slots[kXmpSlot], kXmpKey);
  if (error != noErr) return error;
  return PassColorProfile(record, slots[kIccSlot].payload);
}
