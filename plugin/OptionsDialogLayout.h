// The options dialog on a screen too small for its template: the controls'
// rectangles rearranged so that the whole dialog fits the work area of its
// monitor. Plain arithmetic on the rectangles the template gives at the
// current DPI, so the native build tests it; the Win32 side only reads them
// from the windows and moves the windows.
#pragma once

#include <cstdint>
#include <vector>

#include "interface/HostInterface.h"

struct ControlPlace {
  int id;
  VRect rect;  // in the dialog's client coordinates, pixels
};

struct DialogLayout {
  int32_t width;  // the client area
  int32_t height;
  std::vector<ControlPlace> controls;
};

// Makes the options dialog's layout fit a client area of max_width x
// max_height. False, and nothing changed, when it fits as it is. Otherwise:
// - the groups of the top row keep their order and spacing, wrapping onto a
//   further row where the width is short; OK and Cancel stay at the right
//   end of their row;
// - the preview's frame and area start under the rows, lose from the right
//   what the dialog lost in width, and the controls on the frame's right end
//   move left with it;
// - then the frame and area lose height until the dialog fits, or until the
//   area is an eighth of its template height (a screen too small even for
//   that gets a dialog larger than it is); the area is never made wider
//   than its template proportions, so the detail pane, a square of the
//   area's height, leaves the overview room.
// The preview's panes are cut from the area (PreviewGeometry.h), so they
// follow; the detail pane still shows pixels at full size, fewer of them.
bool FitOptionsDialogLayout(DialogLayout* layout, int32_t max_width, int32_t max_height);
