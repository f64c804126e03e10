// Ctrl-C, SIGTERM and SIGHUP while a command runs. The first asks the plug-in to stop
// (the host's abort routine says so at its next poll, and an open's next
// delivery is refused), so the command ends as a cancelled one and removes
// what it made; a second removes the files being written at once and ends the
// program.
#pragma once

void InstallInterruptHandlers();

// Per system (InterruptPosix.cpp, InterruptWin32.cpp): `handler` is called
// for each signal that interrupts, and a wait for a FIFO or a pipe ends
// (EINTR) rather than going on. Safe to call from the handler.
void CatchInterrupts(void (*handler)(int));

// True once an interrupt arrived.
bool InterruptRequested();

// The files a second interrupt removes: at most a few at a time, each given
// by its path (copied; a path too long to keep is not registered).
void RemoveOnInterrupt(const char* path);
void KeepOnInterrupt(const char* path);

// After the command has cleaned up: ends the program as the interrupt would
// have, if one arrived.
void EndIfInterrupted();
