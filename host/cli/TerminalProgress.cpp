#include "host/cli/TerminalProgress.h"

#include <cstdio>

#include "host/cli/Print.h"

TerminalProgress::TerminalProgress() : active_(StderrIsTerminal()) {}

TerminalProgress::~TerminalProgress() {
  if (drawn_) PrintText(stderr, "\n");
}

void TerminalProgress::Show(const char* what, int32_t done, int32_t total) {
  if (!active_) return;
  // \033[K clears what a longer earlier text left on the line.
  Print(stderr, "\rlumivane: %s %d/%d\033[K", what, done, total);
  drawn_ = true;
}
