// The one list of contract violations the simulated host has seen: leaks,
// double frees, unknown pointers, unbalanced releases, overruns, calls out of
// order. Tests assert it empty and print it when it is not.
#pragma once

#include <string>
#include <vector>

class HostViolations {
 public:
  void Add(std::string text) { texts_.push_back(std::move(text)); }
  bool empty() const { return texts_.empty(); }
  const std::vector<std::string>& texts() const { return texts_; }
  void Clear() { texts_.clear(); }
  // Every violation on a line of its own; "none" when there is none.
  std::string Report() const;

 private:
  std::vector<std::string> texts_;
};
