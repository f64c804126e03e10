// Where the document-side code of the simulated host plugs in: the open
// capture, the save document model and the dialog support set these. An empty
// hook gives the host's plain answer (noted in each line).
#pragma once

#include <functional>

#include "interface/HostInterface.h"

struct HostHooks {
  std::function<OSErr()> advance_state;                       // empty: 0
  std::function<void(int32_t done, int32_t total)> progress;  // empty: nothing
  std::function<bool()> abort;  // the user cancels; empty: not cancelled
  std::function<OSErr(const PSPixelMap* source, const VRect* source_rect, int32_t destination_row,
                      int32_t destination_column, void* platform_context)>
      display_pixels;  // empty: errPlugInHostInsufficient
  std::function<SPErr(PIChannelPort port, Boolean* readable)> can_read;  // empty: error
  std::function<SPErr(PIChannelPort port, int32_t level, VRect* write_rect,
                      const PixelMemoryDesc* destination)>
      read_pixels;  // empty: error
};
