#include <unistd.h>

#include "TerminalProgress.h"

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
