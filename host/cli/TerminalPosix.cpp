/*
 * Asks POSIX whether stderr is a terminal, and writes text's bytes to streams unconverted.
 */
#include <unistd.h>

#include "host/cli/Print.h"
#include "host/cli/TerminalProgress.h"

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void PrintText(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}
