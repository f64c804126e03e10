/*
 * Keeps one module-wide window handle that each recording overwrites; null platform data resets it
 * to 0.
 */
#include "plugin/DialogOwner.h"

#include "interface/HostInterface.h"

namespace {

intptr_t dialog_owner = 0;

}  // namespace

void RecordDialogOwner(const void* platform_data) {
  dialog_owner =
      platform_data != nullptr ? static_cast<const PlatformData*>(platform_data)->hwnd : 0;
}

intptr_t DialogOwner() { return dialog_owner; }
