/*
 * Returns false at once, showing no dialog and leaving the arguments untouched.
 */
#include "OptionsDialog.h"

bool RunOptionsDialog(WriteConfig*, const MetadataSlot*, SPPluginRef, const FrameList*, bool,
                      WebPData*, DisplayPixelsProc) {
  return false;
}
