// The modal save-options dialog. Without a window system it fails as a
// dialog that cannot be created does.
#pragma once

#include "core/PixelBuffer.h"

// True when the user pressed OK; *config then holds the accepted settings and
// *encoded the file the preview encoded for them, if it computed one.
bool RunOptionsDialog(WriteConfig* config, const MetadataSlot slots[kMetadataSlotCount],
                      SPPluginRef plugin_ref, const FrameList* frames, bool not_eight_bit,
                      WebPData* encoded, DisplayPixelsProc display_pixels);
