// The work a soak repeats: a fixed cycle of operations through one simulated
// host on the files and documents made here at the start (stills and
// animations of several sizes, with and without metadata, and hostile
// variants), from opens and saves to cancels and host calls that fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Document.h"
#include "host/SimulatedHost.h"

class SoakMix {
 public:
  // Makes the files in `folder`, which must exist.
  explicit SoakMix(const std::string& folder);

  // Runs operation `index` of the endless cycle on `host`: the same index is
  // the same work (the cycle's entry, and which call fails or where a cancel
  // comes, from the turn of the cycle).
  void Run(SimulatedHost& host, uint64_t index) const;

  size_t cycle_length() const;
  // What the operation does, for messages.
  std::string Describe(uint64_t index) const;

 private:
  std::vector<std::string> files_;   // by the file index of the cycle's entries
  std::vector<Document> documents_;  // by the document index of the cycle's entries
  std::string output_;               // every save writes here
};
