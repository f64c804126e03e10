#include "host/cli/TerminalProgress.h"

#include <cstdio>

TerminalProgress::TerminalProgress() : active_(StderrIsTerminal()) {}

TerminalProgress::~TerminalProgress() {
  if (drawn_) std::fputc('\n', stderr);
}

void TerminalProgress::Show(const char* what, int32_t done, int32_t total) {
  if (!active_) return;
  // \033[K clears what a longer earlier text left on the line.
  std::fprintf(stderr, "\rlumivane: %s %d/%d\033[K", what, done, total);
  std::fflush(stderr);
  drawn_ = true;
}
