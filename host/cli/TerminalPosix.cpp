/*
 * Counts stderr as a terminal only when isatty answers exactly 1.
 */
#include <unistd.h>

#include "host/cli/TerminalProgress.h"

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
