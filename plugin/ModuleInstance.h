// This module's instance handle (an HINSTANCE on Windows), which the dialogs
// need to find their templates in the module's resources.
#pragma once

#include "interface/HostInterface.h"

// Stores the instance that the module's load notification reports.
void RecordModuleInstance(void* instance);

// The instance behind the host's plug-in reference, as the SP Access suite
// tells it (the default access of the reference's access information). The recorded instance stands
// in when the host gives no reference, cannot serve the suite, or answers with an error or no
// instance: it is this same module, so the dialogs still open.
void* ModuleInstanceFor(SPPluginRef plugin_ref);
