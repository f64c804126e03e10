// The filter-file sequence: the host asks whether the plug-in can read the
// open file (selector 17 alone).
#pragma once

#include "host/SimulatedHost.h"

// Runs the sequence on the file already open in host.file(); returns the
// plug-in's result (0: it can read the file).
int16_t RunFilterFile(SimulatedHost& host);
