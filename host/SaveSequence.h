// The save sequence as the image editor runs it: options prepare, start,
// continue, finish; the estimate; write prepare, start, continue while the
// plug-in leaves a data request, finish. The host checks that nothing reaches
// the file before write continue and that it ends up one whole WebP file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/Document.h"
#include "host/DocumentDescriptor.h"
#include "host/EstimateSequence.h"
#include "host/SaveDescriptors.h"
#include "host/SimulatedHost.h"

struct SaveRequest {
  const Document* document = nullptr;
  std::string output_path;
  FileAccess output_access = FileAccess::kCreate;
  // Scripting: without it the record has no descriptor parameters at all.
  bool scripting = true;
  int16_t play_info = plugInDialogDisplay;
  bool has_descriptor = false;  // an action's descriptor handed over at options start
  std::vector<DescriptorEntry> descriptor;
  // The 16-bit size fields only, as an older host gives them.
  bool host_lacks_32bit_coordinates = false;
  // The host lets go of the pixels the plug-in has read at write start, the
  // last step that reads them: once every channel of the merged image or of
  // a layer was read whole, that list's pixels, and any other list's that
  // share them, are freed from this document, which must be the request's
  // own and is the host's to change; a later read of them is a violation.
  // Null: the document stays whole.
  Document* release_read_pixels = nullptr;
  // Changes the record after the host filled it, before the first selector
  // (for example to cut one of its routine tables short).
  std::function<void(FormatRecord&)> adjust_record;
};

struct SaveOutcome {
  int16_t result = 0;
  std::string failed_step;   // the selector's name when result is not 0
  std::string open_error;    // why the host could not open the output: nothing ran
  std::string error_string;  // the plug-in's error string, if it left one
  bool recorded = false;     // the plug-in left a descriptor after the save
  std::vector<DescriptorEntry> recorded_descriptor;
  int write_continue_calls = 0;
  std::string file_problem;  // set when the output is not what a save must leave
  std::string close_error;   // the system's reason when the written output failed at its close
};

// A save as an action replays it: no dialog, and the settings the action
// recorded handed over as its descriptor. The document must outlive the
// request.
SaveRequest ReplayedSaveRequest(const Document& document, const std::string& output_path,
                                const ActionSaveSettings& settings = {});

// Opens the output, runs the whole sequence on the host's record (reset
// first) and closes the output. Contract breaches go to host.violations().
SaveOutcome RunSave(SimulatedHost& host, const SaveRequest& request);
