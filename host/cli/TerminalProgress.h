// Progress of long work on one line of stderr, drawn only when stderr is a
// terminal, so that logs and pipes get nothing but the results.
#pragma once

#include <cstdint>

class TerminalProgress {
 public:
  TerminalProgress();
  // Ends the line it drew, so later messages start on a line of their own.
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // "lumivane: WHAT DONE/TOTAL" in place of the previous text.
  void Show(const char* what, int32_t done, int32_t total);

 private:
  bool active_;
  bool drawn_ = false;
};

// True when stderr is a terminal (TerminalPosix.cpp, TerminalWin32.cpp).
bool StderrIsTerminal();
