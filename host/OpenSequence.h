// The open sequence of the simulated host: read prepare, read start, the
// layer selectors once per layer, read continue and read finish, as the host
// drives a file-format plug-in to open a file, building an OpenDocument.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/OpenDocument.h"
#include "host/SimulatedHost.h"

struct OpenOptions {
  // Both orders are the host's to choose: layers first (the default), or read
  // continue before the layers.
  bool read_continue_first = false;
  // Also run the layer selectors for a document of one layer.
  bool layers_for_one_layer = false;
  // Also call read finish after a selector failed.
  bool finish_after_failure = false;
  // Read start and read finish only: the document as described, its
  // metadata and layer count, and no frame taken.
  bool describe_only = false;
  // What the host takes: a document wider or taller than `largest_side`, or
  // whose composite and one layer need more than `memory_limit` bytes, is
  // refused after read start, before the host allocates anything for it
  // (0: no limit).
  int32_t largest_side = 0;
  uint64_t memory_limit = 0;
  // Changes the record after the host filled it, before the first selector
  // (for example to take the host's handle procs away).
  std::function<void(FormatRecord&)> adjust_record;
  // Given each layer as soon as it arrived whole, with its index and the
  // layer count. When set, the document keeps the layers' names but not
  // their pixels, so that an open holds one layer at a time.
  std::function<void(const OpenLayer& layer, int32_t index, int32_t count)> take_layer;
  // Given the composite when read continue delivers it whole in one call,
  // straight from the plug-in's pixels, which it may read only during the
  // call; the document then keeps none of them (composite.delivered is set,
  // its samples stay empty). A composite delivered in pieces is assembled in
  // the document as without it.
  std::function<void(const ImageView& composite)> take_composite;
  // The user cancels: the next delivery is refused with userCanceledErr.
  std::function<bool()> cancelled;
};

// Opens `path` through the host's loaded module. False with the reason in
// *error when the host itself cannot open the file; otherwise the document,
// whose result is the first failing selector's code or 0, or memFullErr with
// document->refusal set when the host refused the document's size.
bool OpenWebPFile(SimulatedHost& host, const std::string& path, const OpenOptions& options,
                  OpenDocument* document, std::string* error);
