// The function tables the host serves. Each entry forwards to the current
// SimulatedHost; the tables themselves are process-wide, like a real host's.
#pragma once

#include "common/HostInterface.h"

const PSBufferSuite1* ServedBufferSuite();
const PSHandleSuite2* ServedHandleSuite();
const PSPropertySuite1* ServedPropertySuite();
const PSChannelPortsSuite3* ServedChannelPortsSuite();
const PSGetFileListSuite4* ServedGetFileListSuite();
const SPAccessSuite3* ServedAccessSuite();

HandleProcs* ServedHandleProcs();
ResourceProcs* ServedResourceProcs();
ProgressProc ServedProgressProc();
AdvanceStateProc ServedAdvanceStateProc();
DisplayPixelsProc ServedDisplayPixelsProc();
