// The open sequence of the simulated host: read prepare, read start, the
// layer selectors once per layer, read continue and read finish, as the host
// drives a file-format plug-in to open a file, building an OpenDocument.
#pragma once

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
  // Changes the record after the host filled it, before the first selector
  // (for example to take the host's handle procs away).
  std::function<void(FormatRecord&)> adjust_record;
  // Told after each layer that arrived whole: how many so far, of how many.
  std::function<void(int32_t delivered, int32_t count)> layer_delivered;
};

// Opens `path` through the host's loaded module. False with the reason in
// *error when the host itself cannot open the file; otherwise the document,
// whose result is the first failing selector's code or 0.
bool OpenWebPFile(SimulatedHost& host, const std::string& path, const OpenOptions& options,
                  OpenDocument* document, std::string* error);
