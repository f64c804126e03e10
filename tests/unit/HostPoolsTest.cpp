// The simulated host's own bookkeeping, which most scenario tests end with:
// each misuse of its buffers and handles, and the words it records for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/FreedAddresses.h"
#include "host/HostBufferPool.h"
#include "host/HostHandlePool.h"
#include "host/HostViolations.h"

namespace {

// The order of the members matters: both pools are built on violations, and members are
// constructed top to bottom and destroyed bottom to top, so the log exists before either pool and
// outlives both.
struct Pools {
  HostViolations violations;
  HostBufferPool buffers{violations};
  HostHandlePool handles{violations};
};

// The blocks given back between a block's release and its second one.
void DisposeTwiceWithFreesBetween(Pools& pools, int frees_between) {
  Ptr first = pools.buffers.New(8);
  // All live at once, so that none of them is handed out at an address freed
  // before.
  std::vector<Ptr> others;
  for (int i = 0; i < frees_between; ++i) others.push_back(pools.buffers.New(8));
  // This release makes first the oldest freed address, and the releases in the loop that follows
  // are all newer. With 255 of them, first is still among the last 256 freed and its second
  // release is recognised. With 256 it has dropped out, and the pool can only call it an unknown
  // pointer.
  pools.buffers.Dispose(first);
  for (Ptr other : others) pools.buffers.Dispose(other);
  pools.buffers.Dispose(first);
}

// One row of the table. The steps are a plain function pointer, so the lambdas must capture
// nothing and reach the pools through their parameter. The violations are the complete expected
// log in order; an empty list marks correct use that must record nothing.
struct Misuse {
  const char* what;
  void (*steps)(Pools&);
  std::vector<std::string> violations;
};

const Misuse kMisuses[] = {
    {"a buffer filled to its end and given back",
     [](Pools& p) {
       Ptr block = p.buffers.New(8);
       // Index 7 is the last byte that belongs to the block, so filling all 8 must not count as an
       // overrun.
       for (int i = 0; i < 8; ++i) block[i] = 1;
       p.buffers.Dispose(block);
       p.buffers.ReportLeaks("at the end of the save");
     },
     {}},
    {"a buffer given back twice",
     [](Pools& p) {
       Ptr block = p.buffers.New(8);
       p.buffers.Dispose(block);
       p.buffers.Dispose(block);
     },
     {"buffer disposed twice"}},
    {"a buffer given back twice, 255 other frees between",
     [](Pools& p) { DisposeTwiceWithFreesBetween(p, 255); },
     {"buffer disposed twice"}},
    {"a buffer given back twice, 256 other frees between",
     [](Pools& p) { DisposeTwiceWithFreesBetween(p, 256); },
     {"dispose of a pointer that is no host buffer"}},
    {"a pointer that was never a buffer",
     [](Pools& p) {
       char local[8];
       p.buffers.Dispose(local);
     },
     {"dispose of a pointer that is no host buffer"}},
    {"a pointer inside a buffer",
     [](Pools& p) {
       Ptr block = p.buffers.New(8);
       p.buffers.Dispose(block + 1);
       // The rejected release of block + 1 left the block live, so this one is proper and adds no
       // second text.
       p.buffers.Dispose(block);
     },
     {"dispose of a pointer that is no host buffer"}},
    {"a buffer written past its end",
     [](Pools& p) {
       Ptr block = p.buffers.New(8);
       // Index 8 is the first byte past the end. The write itself goes unnoticed; the text is
       // recorded when the block is given back.
       block[8] = 0;
       p.buffers.Dispose(block);
     },
     {"buffer of 8 bytes written past its end"}},
    {"a buffer kept to the end, reported once",
     [](Pools& p) {
       p.buffers.New(8);
       p.buffers.ReportLeaks("at the end of the save");
       // The leak was already reported with the first call's words, so this call must add nothing.
       p.buffers.ReportLeaks("at teardown");
     },
     {"buffer of 8 bytes leaked at the end of the save"}},
    {"a buffer kept to the end and written past it",
     [](Pools& p) {
       // Never given back, so the leak report also has to look for the overrun. The leak text
       // comes first.
       p.buffers.New(8)[8] = 0;
       p.buffers.ReportLeaks("at teardown");
     },
     {"buffer of 8 bytes leaked at teardown", "buffer of 8 bytes written past its end"}},

    {"a handle locked, filled to its end and disposed of",
     [](Pools& p) {
       Handle handle = p.handles.New(8, HandleHolder::kPlugin);
       // A fatal assertion returns from this lambda only; the test still compares the recorded
       // texts afterwards.
       ASSERT_TRUE(p.handles.Check(handle, "Handle.SetLock"));
       Ptr bytes = p.handles.Lock(handle);
       for (int i = 0; i < 8; ++i) bytes[i] = 1;
       p.handles.Unlock(handle);
       p.handles.DisposeByPlugin(handle);
       p.handles.ReportLeaks("at the end of the save");
     },
     {}},
    {"a handle disposed of twice",
     [](Pools& p) {
       Handle handle = p.handles.New(8, HandleHolder::kPlugin);
       p.handles.DisposeByPlugin(handle);
       p.handles.DisposeByPlugin(handle);
     },
     {"Handle.Dispose with a handle already disposed"}},
    {"a handle locked after it was disposed of",
     [](Pools& p) {
       Handle handle = p.handles.New(8, HandleHolder::kPlugin);
       p.handles.DisposeByPlugin(handle);
       // The second argument names the operation and becomes the start of the recorded text.
       EXPECT_FALSE(p.handles.Check(handle, "Handle.SetLock"));
     },
     {"Handle.SetLock with a handle already disposed"}},
    {"a pointer that was never a handle",
     [](Pools& p) {
       // It has the type of a host handle record, but it lives on the stack and did not come from
       // the pool.
       HostHandleRecord record{};
       p.handles.DisposeByPlugin(&record);
     },
     {"Handle.Dispose with a pointer that is no host handle"}},
    {"a null handle",
     [](Pools& p) { p.handles.DisposeByPlugin(nullptr); },
     {"Handle.Dispose with a null handle"}},
    {"a handle given to the host after it was disposed of",
     [](Pools& p) {
       Handle handle = p.handles.New(8, HandleHolder::kPlugin);
       p.handles.DisposeByPlugin(handle);
       p.handles.Adopt(handle);
     },
     {"handing a handle to the host with a handle already disposed"}},
    {"the host's handle disposed of by the plug-in",
     [](Pools& p) {
       Handle handle = p.handles.NewWithBytes("abc", 3, HandleHolder::kHost);
       p.handles.DisposeByPlugin(handle);
       // The refused disposal must leave the handle live, so that the host can still release it in
       // the next step without a further violation.
       EXPECT_TRUE(p.handles.IsLive(handle));
       p.handles.DisposeByHost(handle);
     },
     {"plug-in disposed of a handle that belongs to the host"}},
    {"a handle written past its end",
     [](Pools& p) {
       Handle handle = p.handles.New(8, HandleHolder::kPlugin);
       // The guard is 16 bytes, at offsets 8 to 23 here. Touching only offset 23 shows that the
       // check covers the guard to its end, not just the first byte after the data.
       p.handles.Lock(handle)[8 + 15] = 0;  // the guard's last byte
       p.handles.DisposeByPlugin(handle);
     },
     {"handle of 8 bytes written past its end"}},
    {"a handle given to the host written past its end",
     [](Pools& p) {
       Handle handle = p.handles.New(8, HandleHolder::kPlugin);
       p.handles.Lock(handle)[8 + 15] = 0;  // the guard's last byte
       // Two calls follow the bad write, the handover and the host's release, yet the overrun must
       // be recorded just once.
       p.handles.Adopt(handle);
       p.handles.DisposeByHost(handle);
     },
     {"handle of 8 bytes written past its end"}},
    {"a handle kept to the end, reported once; the host's is no leak",
     [](Pools& p) {
       p.handles.New(8, HandleHolder::kPlugin);
       // Still live when the leaks are reported, but held by the host, so no text about 4 bytes
       // may appear.
       p.handles.New(4, HandleHolder::kHost);
       p.handles.ReportLeaks("at the end of the save");
       p.handles.ReportLeaks("at teardown");
     },
     {"handle of 8 bytes leaked at the end of the save"}},
    {"a handle of negative size",
     [](Pools& p) { EXPECT_EQ(p.handles.New(-1, HandleHolder::kPlugin), nullptr); },
     {"handle of negative size -1 asked for"}},
};

TEST(HostPools, EachMisuseIsRecordedInItsOwnWords) {
  for (const Misuse& misuse : kMisuses) {
    SCOPED_TRACE(misuse.what);
    // Fresh pools for each row keep violations, live blocks and freed addresses from carrying over
    // to the next one.
    Pools pools;
    misuse.steps(pools);
    // Whole lists are compared, so an additional, missing or reordered text fails the row too.
    EXPECT_EQ(pools.violations.texts(), misuse.violations);
  }
}

// Addresses come back from the allocator at its whim (never soon under the
// address sanitizer), so the list is shown a release, a reuse and a second
// release of one address by hand.
TEST(FreedAddresses, AnAddressFreedAgainAfterItsReuseIsKeptForTheWholeWindow) {
  // Only the addresses of these bytes are used, never their contents; 257 of them take part.
  char addresses[512];
  FreedAddresses freed;
  freed.Add(&addresses[0]);
  freed.Remove(&addresses[0]);  // handed out again
  EXPECT_FALSE(freed.Contains(&addresses[0]));
  freed.Add(&addresses[0]);
  // Together with addresses[0] these make 256 remembered addresses. An entry left over from the
  // first release would be the oldest of 257 and could take addresses[0] out with it.
  for (int i = 1; i <= 255; ++i) freed.Add(&addresses[i]);
  EXPECT_TRUE(freed.Contains(&addresses[0])) << "the older release pushed out the newer";
  // The 256th newer address ends the window for addresses[0]; addresses[1] is now the oldest one
  // kept.
  freed.Add(&addresses[256]);
  EXPECT_FALSE(freed.Contains(&addresses[0]));
  EXPECT_TRUE(freed.Contains(&addresses[1]));
}

}  // namespace
