#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

constexpr FourCharCode kPhotoshopSignature = MakeFourCC("8BIM");

std::string PropertyDetail(FourCharCode key, int32_t index) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char((key >> shift) & 0xFF);
  return text + " " + std::to_string(index);
}

// A complex value comes back as a new handle that the plug-in owns.
OSErr GetProperty(FourCharCode signature, FourCharCode key, int32_t index, intptr_t* simple,
                  Handle* complex) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("Property.Get");
  host->suites().RequireAcquired(kPSPropertySuite, "Property.Get");
  if (complex != nullptr) *complex = nullptr;
  int32_t error = 0;
  if (host->TakeCall(HostCall::kPropertyGet, &error, PropertyDetail(key, index))) {
    return OSErr(error);
  }
  const std::string* value = host->properties().Find(key);
  if (signature != kPhotoshopSignature || index != 0 || value == nullptr) return paramErr;
  if (simple != nullptr) *simple = 0;
  if (complex != nullptr) {
    *complex = host->handles().NewWithBytes(value->data(), value->size(), HandleOwner::kPlugin);
  }
  return noErr;
}

// On success the host keeps the handle: it is the host's from then on.
OSErr SetProperty(FourCharCode signature, FourCharCode key, int32_t index, intptr_t,
                  Handle complex) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("Property.Set");
  host->suites().RequireAcquired(kPSPropertySuite, "Property.Set");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kPropertySet, &error, PropertyDetail(key, index))) {
    return OSErr(error);
  }
  if (signature != kPhotoshopSignature || index != 0) return paramErr;
  if (!host->handles().Check(complex, "Property.Set")) return paramErr;
  host->properties().Set(key, host->handles().Bytes(complex));
  host->handles().Adopt(complex);
  return noErr;
}

const PSPropertySuite1 kPropertySuite = {GetProperty, SetProperty};

}  // namespace

const PSPropertySuite1* ServedPropertySuite() { return &kPropertySuite; }
