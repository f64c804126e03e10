// The host's window that owns the plug-in's dialogs, as the host names it in
// the parameter block of the current call.
#pragma once

#include <cstdint>

// Records the window of the current call's platform data (a PlatformData, or
// null when the host gives none).
void RecordDialogOwner(const void* platform_data);

// The recorded window handle, 0 when the host named none: the dialogs then
// take the active window as their owner.
intptr_t DialogOwner();
