// The function tables the host serves. Each entry forwards to the current
// SimulatedHost; the tables themselves are process-wide, like a real host's.
#pragma once

#include <string>

#include "host/HostCall.h"
#include "interface/HostInterface.h"

class SimulatedHost;

const PSBufferSuite1* ServedBufferSuite();
// The Handle suite is served from one table that a test may thin out (see
// SimulatedHost::handle_suite); every new host restores it whole.
PSHandleSuite2* ServedHandleSuite();
void RestoreServedHandleSuite();
const PropertyProcs* ServedPropertySuite();
const PSChannelPortsSuite1* ServedChannelPortsSuite();
const PSGetFileListSuite4* ServedGetFileListSuite();
const SPAccessSuite* ServedAccessSuite();

const HandleProcs* ServedHandleProcs();
const ResourceProcs* ServedResourceProcs();
ProgressProc ServedProgressProc();
TestAbortProc ServedTestAbortProc();
AdvanceStateProc ServedAdvanceStateProc();
DisplayPixelsProc ServedDisplayPixelsProc();

// The first steps of serving any callback: find the current host, check that
// the call comes inside a plug-in call (and, for a suite routine, while its
// suite is acquired), count and log it, and tell whether it is to fail.
struct ServedCall {
  SimulatedHost* host;  // null when no host exists: answer a plain failure
  bool fail;
  int32_t error;  // the error to answer with when `fail`
};
ServedCall ServeCall(HostCall call, const char* suite_name, const std::string& detail = {});
