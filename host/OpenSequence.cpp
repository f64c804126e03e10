#include "host/OpenSequence.h"

#include <algorithm>

#include "host/OpenDelivery.h"
#include "interface/HostKeys.h"

namespace {

class OpenRun {
 public:
  OpenRun(SimulatedHost& host, const OpenOptions& options, OpenDocument* document)
      : host_(host), record_(host.record()), options_(options), document_(*document) {
    host_.hooks().advance_state = [this] { return TakeDelivery(); };
  }
  // The hook captures this; left in place, a later advanceState would reach a destroyed object.
  ~OpenRun() { host_.hooks().advance_state = nullptr; }
  OpenRun(const OpenRun&) = delete;
  OpenRun& operator=(const OpenRun&) = delete;

  // Runs once per object. A refusal leaves ok true, which skips the pixel selectors but still
  // reaches read finish.
  void Run() {
    bool ok = Step(formatSelectorReadPrepare);
    if (ok) {
      ok = Step(formatSelectorReadStart);
      // A profile handed over is the host's even when read start then fails.
      TakeColorProfile();
    }
    // A document the host refuses gets no frame taken, but read finish
    // still lets the plug-in release what read start made.
    const bool refused = ok && !DescribeDocument();
    if (ok && !refused && !options_.describe_only) {
      if (options_.read_continue_first) {
        ok = ReadComposite() && ReadLayers();
      } else {
        ok = ReadLayers() && ReadComposite();
      }
    }
    // After a failure, finish is called only on request and only if read start was at least
    // called; a failed read prepare never leads to it.
    if (ok || (options_.finish_after_failure && started_)) {
      const OSErr finish = host_.Call(formatSelectorReadFinish, document_.result);
      // An error from finish counts only when nothing failed before it.
      if (document_.result == noErr) document_.result = finish;
    }
    // Set after finish, so that the plug-in sees no error on entry and the refusal replaces
    // whatever finish returned.
    if (refused) document_.result = memFullErr;
    host_.CheckSequenceEnd("open");
    // A composite the plug-in delivered itself takes precedence over the merged layers.
    if (!document_.composite.delivered && merged_.delivered) {
      document_.composite = std::move(merged_);
    }
    TakeMetadata();
  }

 private:
  // Calls one selector and keeps the first error; later ones do not overwrite it.
  bool Step(int16_t selector, int16_t result_on_entry = noErr) {
    const OSErr result = host_.Call(selector, result_on_entry);
    // Set whatever the result, since a failing read start may already have allocated something.
    if (selector == formatSelectorReadStart) started_ = true;
    if (result != noErr && document_.result == noErr) document_.result = result;
    return result == noErr;
  }

  // False when the host refuses the document: a side or pictures beyond what
  // it takes.
  bool DescribeDocument() {
    // The wide fields count only if the host offers 32-bit coordinates; otherwise the size is in
    // the older fields.
    const bool wide = record_.HostSupports32BitCoordinates != 0;
    document_.width = wide ? record_.imageSize32.h : record_.imageSize.h;
    document_.height = wide ? record_.imageSize32.v : record_.imageSize.v;
    document_.mode = record_.imageMode;
    document_.depth = record_.depth;
    document_.planes = record_.planes;
    document_.transparency_plane =
        record_.transparencyPlane >= 0 && record_.transparencyPlane < record_.planes
            ? record_.transparencyPlane
            : -1;
    document_.layer_count = record_.layerData;
    if (document_.width <= 0 || document_.height <= 0 || record_.planes <= 0) {
      host_.violations().Add(
          "open: read start described a document of " + std::to_string(document_.width) + " x " +
          std::to_string(document_.height) + " with " + std::to_string(record_.planes) + " planes");
      // This is a violation, not a refusal: the open goes on with a 0 x 0 document, in which any
      // delivery rectangle is out of bounds.
      document_.width = document_.height = 0;
    }
    const std::string size =
        std::to_string(document_.width) + " x " + std::to_string(document_.height);
    const int32_t side = options_.largest_side;
    if (side != 0 && (document_.width > side || document_.height > side)) {
      document_.refusal =
          "a canvas of " + size + " is larger than " + std::to_string(side) + " pixels a side";
      return false;
    }
    // The composite and the layer being delivered.
    const uint64_t needed = 2 * uint64_t(document_.width) * uint64_t(document_.height) *
                            uint64_t(std::max<int16_t>(record_.planes, 0));
    // A 4000 x 3000 document with 4 planes needs 2 * 4000 * 3000 * 4 = 96,000,000 bytes, shown as
    // 91 MiB because the shift rounds down.
    if (options_.memory_limit != 0 && needed > options_.memory_limit) {
      document_.refusal = "a canvas of " + size + " needs " + std::to_string(needed >> 20) +
                          " MiB, more than the " + std::to_string(options_.memory_limit >> 20) +
                          " MiB of memory";
      return false;
    }
    return true;
  }

  // The profile handle is the host's from read start on.
  void TakeColorProfile() {
    Handle profile = record_.iCCprofileData;
    if (profile == nullptr) return;
    // A handle that fails the check is neither read nor disposed of.
    if (!host_.handles().Check(profile, "iCCprofileData")) return;
    host_.handles().Adopt(profile);
    const std::string bytes = host_.handles().Bytes(profile);
    // A wrong size is recorded, but the profile is still taken with the handle's own length.
    if (int64_t(bytes.size()) != record_.iCCprofileSize) {
      host_.violations().Add("open: iCCprofileSize " + std::to_string(record_.iCCprofileSize) +
                             " for a profile handle of " + std::to_string(bytes.size()) + " bytes");
    }
    document_.icc = bytes;
    // The bytes have been copied by now; clearing the field below keeps the record from pointing
    // at a disposed handle.
    host_.handles().DisposeByHost(profile);
    record_.iCCprofileData = nullptr;
  }

  bool ReadComposite() {
    if (options_.take_composite) {
      // Samples are allocated only for a composite delivered in pieces.
      document_.composite.SetShape(document_.width, document_.height, document_.planes);
    } else {
      document_.composite.Reset(document_.width, document_.height, document_.planes);
    }
    target_ = &document_.composite;
    const bool ok = Step(formatSelectorReadContinue);
    target_ = nullptr;
    return ok;
  }

  bool ReadLayers() {
    const int32_t count = document_.layer_count;
    if (count <= 1 && !options_.layers_for_one_layer) return true;
    for (int32_t index = 0; index < count; ++index) {
      record_.layerData = index;
      if (!Step(formatSelectorReadLayerStart)) return false;
      OpenLayer& layer = document_.layers.emplace_back();
      layer.image.Reset(document_.width, document_.height, document_.planes);
      record_.layerName = nullptr;
      record_.layerData = index;
      target_ = &layer.image;
      const bool delivered = Step(formatSelectorReadLayerContinue);
      target_ = nullptr;
      // Decoding a frame takes a while: the host's bar shows each one.
      if (layer.image.delivered && record_.progressProc != nullptr && !host_.progress_reported()) {
        host_.violations().Add("open: layer " + std::to_string(index) +
                               " arrived without a progress report");
      }
      for (const std::string& fault : ReadLayerName(record_, &layer.name)) {
        host_.violations().Add("open: layer " + std::to_string(index) + ": " + fault);
      }
      // The layer is finished also after a failure, with the failure as the
      // result on entry.
      record_.layerData = index;
      const OSErr on_entry = delivered ? noErr : document_.result;
      if (!Step(formatSelectorReadLayerFinish, on_entry) || !delivered) return false;
      // Layers before read continue: the composite may be theirs, merged.
      if (!document_.composite.delivered) {
        BlendLayerOver(layer.image, document_.transparency_plane, &merged_);
      }
      if (options_.take_layer) {
        options_.take_layer(layer, index, count);
        // Moved from an empty vector, so that its memory goes too.
        layer.image.samples = std::vector<uint8_t>();
      }
    }
    return true;
  }

  OSErr TakeDelivery() {
    if (target_ == nullptr) {
      host_.violations().Add("open: advanceState outside read continue and read-layer continue");
      return noErr;
    }
    const std::vector<std::string> faults = CheckDelivery(record_, *target_);
    for (const std::string& fault : faults) host_.violations().Add("open: " + fault);
    if (faults.empty()) TakePixels();
    return options_.cancelled && options_.cancelled() ? userCanceledErr : noErr;
  }

  // A composite delivered whole goes to take_composite in place; any other
  // delivery is copied into the target.
  void TakePixels() {
    ImageView whole;
    if (target_ == &document_.composite && options_.take_composite && target_->samples.empty() &&
        DeliveredWhole(record_, *target_, &whole)) {
      options_.take_composite(whole);
      target_->delivered = true;
      return;
    }
    if (target_->samples.empty())
      target_->Reset(target_->width, target_->height, target_->channels);
    CopyDelivery(record_, target_);
  }

  void TakeMetadata() {
    if (const std::string* exif = host_.properties().Find(kExifProperty)) document_.exif = *exif;
    if (const std::string* xmp = host_.properties().Find(kXmpProperty)) document_.xmp = *xmp;
    // If several history resources were added, the last one wins.
    for (const AddedResource& resource : host_.added_resources()) {
      if (resource.type == kHistoryResource) document_.history = resource.bytes;
    }
  }

  SimulatedHost& host_;
  FormatRecord& record_;
  const OpenOptions& options_;
  OpenDocument& document_;
  OpenImage* target_ = nullptr;
  OpenImage merged_;  // the layers so far, merged as the host shows them
  bool started_ = false;
};

}  // namespace

// Returns true once the file was open, even if the plug-in failed; callers must look at
// document->result.
bool OpenWebPFile(SimulatedHost& host, const std::string& path, const OpenOptions& options,
                  OpenDocument* document, std::string* error) {
  *document = OpenDocument{};
  if (!host.file().Open(path, FileAccess::kRead, error)) return false;
  host.ResetRecord();
  if (options.adjust_record) options.adjust_record(host.record());
  // A new document: nothing of an earlier one counts as received.
  host.properties().Erase(kExifProperty);
  host.properties().Erase(kXmpProperty);
  host.added_resources().clear();
  // The temporary is destroyed at the end of this statement, so the hook is gone before the file
  // is closed.
  OpenRun(host, options, document).Run();
  host.file().Close();
  return true;
}
