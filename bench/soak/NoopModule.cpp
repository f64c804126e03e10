// A module that does nothing: every selector is answered with noErr and
// nothing else. The soak runs it in the place of the plug-in, so that what
// the process grows by without the plug-in (the host library, the soak
// itself, the system's own libraries, Wine) shows apart from the plug-in's
// share.

#include "interface/HostInterface.h"

LUMIVANE_EXPORT void PluginMain(int16_t, void*, intptr_t*, int16_t* result) {
  if (result != nullptr) *result = noErr;
}
