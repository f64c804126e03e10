// The module's one entry point: records the host's basic suite, keeps the
// plug-in's state block in the host's data slot, hands each selector to the
// operation that owns it and releases the suites at the end of a sequence.

#include <cstdlib>
#include <new>

#include "core/EstimateSelectors.h"
#include "core/HostSuites.h"
#include "core/PluginData.h"
#include "core/ReadSelectors.h"
#include "core/WriteSelectors.h"
#include "plugin/AboutBox.h"
#include "plugin/DialogOwner.h"
#include "plugin/OptionsSelectors.h"

namespace {

using Operation = void (*)(FormatRecord*, PluginData*, int16_t*);

Operation OperationFor(int16_t selector) {
  switch (selector) {
    case formatSelectorReadPrepare:
    case formatSelectorWritePrepare:
      return HandlePrepare;
    case formatSelectorReadStart:
      return ReadStart;
    case formatSelectorReadContinue:
      return ReadContinue;
    case formatSelectorReadFinish:
      return ReadFinish;
    case formatSelectorOptionsPrepare:
      return HandleOptionsPrepare;
    case formatSelectorEstimatePrepare:
      return HandleEstimatePrepare;
    case formatSelectorEstimateStart:
      return HandleEstimateStart;
    case formatSelectorWriteStart:
      return WriteStart;
    case formatSelectorWriteContinue:
      return WriteContinue;
    case formatSelectorWriteFinish:
      return WriteFinish;
    case formatSelectorFilterFile:
      return HandleFilterFile;
    case formatSelectorReadLayerStart:
      return ReadLayerStart;
    case formatSelectorReadLayerContinue:
      return ReadLayerContinue;
    case formatSelectorReadLayerFinish:
      return ReadLayerFinish;
    case formatSelectorWriteLayerContinue:
      return WriteLayerContinue;
    default:
      return nullptr;  // options start is dispatched separately; the rest do nothing
  }
}

bool EndsSequence(int16_t selector) {
  return selector == formatSelectorAbout || selector == formatSelectorReadFinish ||
         selector == formatSelectorOptionsFinish || selector == formatSelectorEstimateFinish ||
         selector == formatSelectorWriteFinish || selector == formatSelectorFilterFile;
}

// Creates the state block on the first call. Anything but noErr ends the call
// at once with that result.
OSErr CreatePluginData(FormatRecord* record, intptr_t* slot) {
  // The block comes from the C runtime's heap, which outlives this module:
  // the host may unload and load the module again while keeping the slot.
  void* memory = std::malloc(sizeof(PluginData));
  if (memory == nullptr) return memFullErr;
  PluginData* data = new (memory) PluginData;
  *slot = reinterpret_cast<intptr_t>(data);
  InitializePluginData(data);
  const void* channel_ports = nullptr;
  SPBasicSuite* basic = record->sSPBasic;
  SPErr error =
      (basic != nullptr && basic->AcquireSuite != nullptr)
          ? basic->AcquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion3, &channel_ports)
          : errPlugInHostInsufficient;
  if (error != 0 || channel_ports == nullptr) return errPlugInHostInsufficient;
  data->channel_ports = static_cast<const PSChannelPortsSuite1*>(channel_ports);
  return noErr;
}

void RunSelector(int16_t selector, void* param_block, intptr_t* slot, int16_t* result) {
  if (selector == formatSelectorAbout) {
    const AboutRecord* about = static_cast<const AboutRecord*>(param_block);
    SetBasicSuite(about->sSPBasic);
    RecordDialogOwner(about->platformData);
    HandleAbout(static_cast<SPPluginRef>(about->plugInRef));
  } else {
    FormatRecord* record = static_cast<FormatRecord*>(param_block);
    SetBasicSuite(record->sSPBasic);
    RecordDialogOwner(record->platformData);
    SPPluginRef plugin_ref = static_cast<SPPluginRef>(record->plugInRef);
    if (record->HostSupports32BitCoordinates != 0) record->PluginUsing32BitCoordinates = 1;

    if (*slot == 0) {
      const OSErr error = CreatePluginData(record, slot);
      if (error != noErr) {
        *result = error;
        return;
      }
    }
    PluginData* data = reinterpret_cast<PluginData*>(*slot);
    SetMetadataTags(data->metadata);

    if (selector == formatSelectorOptionsStart) {
      HandleOptionsStart(record, data, result, &plugin_ref);
    } else if (Operation operation = OperationFor(selector)) {
      operation(record, data, result);
    }
  }
  if (EndsSequence(selector) || *result != noErr) ReleaseHostSuites();
}

}  // namespace

LUMIVANE_EXPORT void PluginMain(int16_t selector, void* param_block, intptr_t* data_slot,
                                int16_t* result) {
  // Every step needs all three; a call without one cannot be answered.
  if (param_block == nullptr || data_slot == nullptr || result == nullptr) return;
  try {
    RunSelector(selector, param_block, data_slot, result);
  } catch (...) {
    // A host suite that could not be acquired, or exhaustion inside the
    // standard library: the host sees -1 and the suites stay cached until
    // the next call that releases them.
    *result = -1;
  }
}
