#include "core/ScriptParameters.h"

#include "core/HostSuites.h"
#include "core/RoutineTable.h"
#include "interface/HostKeys.h"

namespace {

// A Handle suite that cannot dispose of a descriptor is as good as none. Asked
// before a descriptor is taken, so that it stays with the host rather than
// being dropped undisposed.
OSErr CheckDescriptorDisposal() {
  return HandleSuite()->Dispose != nullptr ? noErr : errPlugInHostInsufficient;
}

// A null descriptor is not handed to the host: not every host's dispose
// routine accepts one.
void DisposeDescriptor(PIDescriptorHandle descriptor) {
  if (descriptor != nullptr) HandleSuite()->Dispose(descriptor);
}

// Fetches an integer; false when the host reports an error, so that a value
// that was never delivered is not used.
bool FetchInteger(const ReadDescriptorProcs& procs, PIReadDescriptor token, int32_t* value) {
  return procs.getIntegerProc != nullptr && procs.getIntegerProc(token, value) == noErr;
}

bool FetchBoolean(const ReadDescriptorProcs& procs, PIReadDescriptor token, bool* value) {
  Boolean fetched = false;
  if (procs.getBooleanProc == nullptr || procs.getBooleanProc(token, &fetched) != noErr) {
    return false;
  }
  *value = fetched != 0;
  return true;
}

bool* BooleanField(WriteConfig* config, DescriptorKeyID key) {
  switch (key) {
    case kKeyKeepExif:
      return &config->keep_exif;
    case kKeyKeepXmp:
      return &config->keep_xmp;
    case kKeyKeepColorProfile:
      return &config->keep_color_profile;
    case kKeyLoopForever:
      return &config->loop_forever;
    default:
      return nullptr;
  }
}

void ReadKey(const ReadDescriptorProcs& procs, PIReadDescriptor token, DescriptorKeyID key,
             WriteConfig* config, bool* use_preview) {
  int32_t integer = 0;
  bool boolean = false;
  switch (key) {
    case kKeyQuality:
      if (FetchInteger(procs, token, &integer) && integer >= 0 && integer <= 100 && config) {
        config->quality = integer;
      }
      break;
    case kKeyCompression:
      if (FetchInteger(procs, token, &integer) && integer >= 0 && integer <= 2 && config) {
        config->compression = integer;
      }
      break;
    case kKeyKeepExif:
    case kKeyKeepXmp:
    case kKeyKeepColorProfile:
    case kKeyLoopForever:
      if (FetchBoolean(procs, token, &boolean) && config) *BooleanField(config, key) = boolean;
      break;
    case kKeyUsePreview:
      if (FetchBoolean(procs, token, &boolean) && use_preview) *use_preview = boolean;
      break;
    default:
      break;  // not ours: its value is not fetched
  }
}

}  // namespace

void ReadScriptParameters(FormatRecord* record, WriteConfig* config, bool* use_preview,
                          int16_t* result) {
  PIDescriptorParameters* parameters = record->descriptorParameters;
  if (parameters == nullptr || parameters->readDescriptorProcs == nullptr ||
      parameters->descriptor == nullptr) {
    return;
  }
  const ReadDescriptorProcs& procs = *parameters->readDescriptorProcs;
  // getBooleanProc is the last routine read here.
  if (!TableReaches(procs, &ReadDescriptorProcs::getBooleanProc)) {
    *result = errPlugInHostInsufficient;
    return;
  }
  if (procs.openReadDescriptorProc == nullptr) return;
  if (const OSErr error = CheckDescriptorDisposal(); error != noErr) {
    *result = error;
    return;
  }
  DescriptorKeyID no_required_keys[] = {0};
  PIReadDescriptor token = procs.openReadDescriptorProc(parameters->descriptor, no_required_keys);
  if (token == nullptr) return;
  DescriptorKeyID key = 0;
  DescType type = 0;
  int32_t flags = 0;
  while (procs.getKeyProc != nullptr && procs.getKeyProc(token, &key, &type, &flags)) {
    ReadKey(procs, token, key, config, use_preview);
  }
  if (procs.closeReadDescriptorProc != nullptr) *result = procs.closeReadDescriptorProc(token);
  // The descriptor is consumed: a later read in the same operation finds none.
  DisposeDescriptor(parameters->descriptor);
  parameters->descriptor = nullptr;
}

void WriteScriptParameters(FormatRecord* record, const WriteConfig& config, int16_t* result) {
  PIDescriptorParameters* parameters = record->descriptorParameters;
  if (parameters == nullptr || parameters->writeDescriptorProcs == nullptr) return;
  const WriteDescriptorProcs& procs = *parameters->writeDescriptorProcs;
  // putBooleanProc is the last routine written here.
  if (!TableReaches(procs, &WriteDescriptorProcs::putBooleanProc)) {
    *result = errPlugInHostInsufficient;
    return;
  }
  if (procs.openWriteDescriptorProc == nullptr || procs.putIntegerProc == nullptr ||
      procs.putBooleanProc == nullptr || procs.closeWriteDescriptorProc == nullptr) {
    return;
  }
  if (parameters->descriptor != nullptr) {
    if (const OSErr error = CheckDescriptorDisposal(); error != noErr) {
      *result = error;
      return;
    }
  }
  PIWriteDescriptor token = procs.openWriteDescriptorProc();
  if (token == nullptr) return;
  procs.putIntegerProc(token, kKeyQuality, config.quality);
  procs.putIntegerProc(token, kKeyCompression, config.compression);
  procs.putBooleanProc(token, kKeyKeepExif, config.keep_exif);
  procs.putBooleanProc(token, kKeyKeepXmp, config.keep_xmp);
  procs.putBooleanProc(token, kKeyKeepColorProfile, config.keep_color_profile);
  procs.putBooleanProc(token, kKeyLoopForever, config.loop_forever);
  DisposeDescriptor(parameters->descriptor);
  parameters->descriptor = nullptr;
  PIDescriptorHandle recorded = nullptr;
  *result = procs.closeWriteDescriptorProc(token, &recorded);
  parameters->descriptor = recorded;
}
