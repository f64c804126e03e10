#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "interface/HostKeys.h"

namespace {

std::string PropertyDetail(FourCharCode key, int32_t index) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char((key >> shift) & 0xFF);
  return text + " " + std::to_string(index);
}

// A complex value comes back as a new handle that the plug-in owns.
OSErr GetProperty(FourCharCode signature, FourCharCode key, int32_t index, intptr_t* simple,
                  Handle* complex) {
  if (complex != nullptr) *complex = nullptr;
  const ServedCall call =
      ServeCall(HostCall::kPropertyGet, kPIPropertySuite, PropertyDetail(key, index));
  if (call.host == nullptr || call.fail) return OSErr(call.error);
  // The document's EXIF and XMP are complex only: the vendor documents no
  // simple answer for them, so a call without a handle to take is the
  // plug-in's fault, whatever a host might answer.
  if (complex == nullptr && (key == kExifProperty || key == kXmpProperty)) {
    call.host->violations().Add("Property.Get of the complex " + PropertyDetail(key, index) +
                                " without a handle to take it");
    return paramErr;
  }
  const std::string* value = call.host->properties().Find(key);
  if (signature != kPhotoshopSignature || index != 0 || value == nullptr) return paramErr;
  if (simple != nullptr) *simple = 0;
  if (complex != nullptr) {
    *complex =
        call.host->handles().NewWithBytes(value->data(), value->size(), HandleHolder::kPlugin);
  }
  return noErr;
}

// The host copies the complex value, as the real host does; the handle stays
// the plug-in's to dispose of, so one left undisposed shows as a leak.
OSErr SetProperty(FourCharCode signature, FourCharCode key, int32_t index, intptr_t,
                  Handle complex) {
  const ServedCall call =
      ServeCall(HostCall::kPropertySet, kPIPropertySuite, PropertyDetail(key, index));
  if (call.host == nullptr || call.fail) return OSErr(call.error);
  if (signature != kPhotoshopSignature || index != 0) return paramErr;
  HostHandlePool& handles = call.host->handles();
  if (!handles.Check(complex, "Property.Set")) return paramErr;
  call.host->properties().Set(key, handles.Bytes(complex));
  return noErr;
}

const PropertyProcs kPropertySuite = {kCurrentPropertyProcsVersion, kCurrentPropertyProcsCount,
                                      GetProperty, SetProperty};

}  // namespace

const PropertyProcs* ServedPropertySuite() { return &kPropertySuite; }
