/*
 * Runs the options dialog modally from the caller's settings and writes its settings back only on
 * IDOK; any other answer returns false, which HandleOptionsStart reports as a cancel.
 */
#include "plugin/LumivaneDialog.h"
#include "plugin/OptionsDialog.h"
#include "resources/ResourceIds.h"

bool RunOptionsDialog(WriteConfig* config, const MetadataSlot slots[kMetadataSlotCount],
                      SPPluginRef plugin_ref, const FrameList* frames, bool not_eight_bit,
                      WebPData* encoded, DisplayPixelsProc display_pixels) {
  LumivaneDialog dialog(*config, slots, frames, not_eight_bit, encoded, display_pixels);
  const INT_PTR answer = dialog.RunModal(plugin_ref, nullptr, IDD_OPTIONS);
  if (answer == IDOK) *config = dialog.Settings();
  return answer == IDOK;
}
