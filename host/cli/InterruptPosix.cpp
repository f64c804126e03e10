#include <signal.h>

#include <initializer_list>

#include "host/cli/Interrupt.h"

void CatchInterrupts(void (*handler)(int)) {
  // Without SA_RESTART: a save blocked on a FIFO that nobody reads ends at
  // the first signal.
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}
