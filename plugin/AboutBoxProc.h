// The about box's dialog procedure, exported for the host's dialog manager.
#pragma once

#include <windows.h>

#include "interface/HostInterface.h"

LUMIVANE_EXPORT INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wparam,
                                              LPARAM lparam);
