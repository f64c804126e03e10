/*
 * Joins the recorded texts in order, each ending with a newline.
 */
#include "host/HostViolations.h"

std::string HostViolations::Report() const {
  if (texts_.empty()) return "none";
  std::string report;
  for (const std::string& text : texts_) report += text + "\n";
  return report;
}
