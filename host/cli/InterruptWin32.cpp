/*
 * Sets one handler for both SIGINT and SIGTERM through std::signal.
 */
#include <csignal>

#include "host/cli/Interrupt.h"

void CatchInterrupts(void (*handler)(int)) {
  std::signal(SIGINT, handler);
  std::signal(SIGTERM, handler);
}
