// Without a window system the options dialog cannot be created, and the save
// is cancelled as it would be when the dialog fails to open.
#include "plugin/OptionsDialog.h"

bool RunOptionsDialog(WriteConfig*, const MetadataSlot*, SPPluginRef, const FrameList*, bool,
                      WebPData*, DisplayPixelsProc) {
  return false;
}
