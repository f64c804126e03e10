/*
 * Takes away, one at a time, what the plug-in needs to add its history note to an opened document,
 * and checks that the pixels still arrive and no note does. Each case arranges its obstacle before
 * the open, either as a fault in the host or as a change to the record. The note is written at the
 * end of an open, so a failure there cannot touch the composite already delivered.
 */
#include <functional>

#include "tests/support/OpenHarness.h"
#include "tests/support/WebPFiles.h"

namespace {

struct HistoryFailure {
  const char* name;
  // Runs before the open. It may plant a fault in the host or set an option that alters the record
  // later, when the open is under way.
  std::function<void(SimulatedHost&, OpenOptions&)> arrange;
  OSErr result;  // of the open: the note's failures are its own but for a missing suite
};

class OpenHistoryFailure : public OpenHarness,
                           public ::testing::WithParamInterface<HistoryFailure> {};

// Without the host's resource procs, a handle or its lock there is no note;
// the handle made for it is disposed on every path and the open stands.
TEST_P(OpenHistoryFailure, AddsNoNoteAndKeepsTheOpen) {
  const HistoryFailure& f = GetParam();
  OpenOptions options;
  f.arrange(*host_, options);
  const test_webp::Bytes rgba = test_webp::TestPattern(3, 3);
  const OpenDocument document = Open(test_webp::EncodeStill(3, 3, rgba, true), options);
  EXPECT_EQ(document.result, f.result);
  // Holds for the missing suite as well: that open ends with -1, yet its pixels had arrived before
  // the note was tried.
  EXPECT_EQ(document.CompositeRgba(), rgba);
  EXPECT_FALSE(document.history.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Host, OpenHistoryFailure,
    ::testing::Values(HistoryFailure{"no_resource_procs",
                                     [](SimulatedHost&, OpenOptions& options) {
                                       options.adjust_record = [](FormatRecord& r) {
                                         r.resourceProcs = nullptr;
                                       };
                                     },
                                     noErr},
                      HistoryFailure{"no_add_proc",
                                     [](SimulatedHost&, OpenOptions& options) {
                                       // Static because the record keeps a pointer to it after
                                       // this function has returned; it also lets the inner lambda
                                       // use it without a capture.
                                       static ResourceProcs without_add{
                                           kCurrentResourceProcsVersion,
                                           kCurrentResourceProcsCount,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr};
                                       options.adjust_record = [](FormatRecord& r) {
                                         r.resourceProcs = &without_add;
                                       };
                                     },
                                     noErr},
                      HistoryFailure{"handle_refused",
                                     [](SimulatedHost& host, OpenOptions&) {
                                       // The file carries no metadata, so the first handle made is
                                       // the one for the note.
                                       host.faults().FailCall(HostCall::kHandleNew, 1);
                                     },
                                     noErr},
                      HistoryFailure{"lock_refused",
                                     [](SimulatedHost& host, OpenOptions&) {
                                       host.faults().FailCall(HostCall::kHandleSetLock, 1);
                                     },
                                     noErr},
                      HistoryFailure{"add_refused",
                                     [](SimulatedHost& host, OpenOptions&) {
                                       // The host's code stays with the note: the open still ends
                                       // with noErr, not memFullErr.
                                       host.faults().FailCall(HostCall::kResourceAdd, 1,
                                                              memFullErr);
                                     },
                                     noErr},
                      HistoryFailure{"handle_suite_missing",
                                     [](SimulatedHost& host, OpenOptions&) {
                                       // Unlike the other obstacles, a suite the host withholds
                                       // does reach the result of the open.
                                       host.faults().FailCall(HostCall::kAcquireHandleSuite, 1);
                                     },
                                     -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The cases above see only that no note exists in the end; the call count shows that the host was
// not even asked to add one.
TEST_F(OpenHarness, TheNoteIsAddedOnlyAfterItsTextReachedTheHandle) {
  host_->faults().FailCall(HostCall::kHandleSetLock, 1);
  Open(test_webp::EncodeStill(3, 3, test_webp::TestPattern(3, 3), true));
  EXPECT_EQ(host_->faults().CallCount(HostCall::kResourceAdd), 0);
}

}  // namespace
