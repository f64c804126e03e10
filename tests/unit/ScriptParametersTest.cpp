/*
 * Runs the reading and the recording of script parameters against a fake descriptor suite. The
 * fixture points a FormatRecord at procedure tables whose routines are the static functions of
 * FakeDescriptors. A test fills the fake's entries, or the handle it is to record, calls
 * ReadScriptParameters, HandlePrepare or WriteScriptParameters, and then checks the result, the
 * settings and the handles still alive in SaveTestHost. The fake's state is static and outlives a
 * test, so each test sets the parts it depends on.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/ReadSelectors.h"
#include "core/ScriptParameters.h"
#include "tests/unit/SaveTestHost.h"

namespace {

struct Entry {
  DescriptorKeyID key;
  int32_t value;
  // Nonzero makes the fetch return this error and leave the caller's variable alone: the key is
  // announced, but its value is not delivered.
  OSErr fetch_error;
};

// A scripted descriptor: the keys it yields, and what the write side recorded.
struct FakeDescriptors {
  static inline std::vector<Entry> entries;
  // Index of the entry GetKey yields next. The fetch routines read entries[next - 1], the key
  // yielded last, so they need a successful GetKey before them.
  static inline size_t next = 0;
  static inline std::vector<std::pair<DescriptorKeyID, int32_t>> written;
  // What CloseWrite hands out as the finished descriptor. The test makes the handle itself, so the
  // host counts it among its live ones.
  static inline Handle recorded = nullptr;

  static PIReadDescriptor Open(PIDescriptorHandle, DescriptorKeyID*) {
    // Rewinds, so that every read starts at the first entry.
    next = 0;
    // Any non-null value passes for an open descriptor, since the fake's routines ignore the
    // pointer they are given.
    return reinterpret_cast<PIReadDescriptor>(1);
  }
  static OSErr Close(PIReadDescriptor) { return 0; }
  static Boolean GetKey(PIReadDescriptor, DescriptorKeyID* key, DescType*, int32_t*) {
    // False ends the key sequence. The type and flags outputs stay unwritten even when a key is
    // yielded.
    if (next >= entries.size()) return false;
    *key = entries[next++].key;
    return true;
  }
  static OSErr GetInteger(PIReadDescriptor, int32_t* value) {
    const Entry& e = entries[next - 1];
    if (e.fetch_error == 0) *value = e.value;
    return e.fetch_error;
  }
  static OSErr GetBoolean(PIReadDescriptor, Boolean* value) {
    const Entry& e = entries[next - 1];
    // The value is not normalised to 0 or 1: an entry of 2 is delivered as 2, which lets a case
    // check that any such value reads as true.
    if (e.fetch_error == 0) *value = static_cast<Boolean>(e.value);
    return e.fetch_error;
  }
  static PIWriteDescriptor OpenWrite() {
    // Keeps just the latest recording. When nothing opens the write side, the old pairs stay.
    written.clear();
    return reinterpret_cast<PIWriteDescriptor>(1);
  }
  static OSErr CloseWrite(PIWriteDescriptor, PIDescriptorHandle* out) {
    *out = recorded;
    return 0;
  }
  static OSErr PutInteger(PIWriteDescriptor, DescriptorKeyID key, int32_t value) {
    written.emplace_back(key, value);
    return 0;
  }
  static OSErr PutBoolean(PIWriteDescriptor, DescriptorKeyID key, Boolean value) {
    written.emplace_back(key, value);
    return 0;
  }
};

class ScriptParameters : public testing::Test {
 protected:
  void SetUp() override {
    // Starting from an empty table leaves every routine that is not assigned below null.
    read_ = ReadDescriptorProcs{};
    read_.numReadDescriptorProcs = kCurrentReadDescriptorProcsCount;
    read_.openReadDescriptorProc = &FakeDescriptors::Open;
    read_.closeReadDescriptorProc = &FakeDescriptors::Close;
    read_.getKeyProc = &FakeDescriptors::GetKey;
    read_.getIntegerProc = &FakeDescriptors::GetInteger;
    read_.getBooleanProc = &FakeDescriptors::GetBoolean;
    write_ = WriteDescriptorProcs{};
    write_.numWriteDescriptorProcs = kCurrentWriteDescriptorProcsCount;
    write_.openWriteDescriptorProc = &FakeDescriptors::OpenWrite;
    write_.closeWriteDescriptorProc = &FakeDescriptors::CloseWrite;
    write_.putIntegerProc = &FakeDescriptors::PutInteger;
    write_.putBooleanProc = &FakeDescriptors::PutBoolean;
    parameters_.readDescriptorProcs = &read_;
    parameters_.writeDescriptorProcs = &write_;
    record_.descriptorParameters = &parameters_;
  }

  SaveTestHost host_;
  ReadDescriptorProcs read_{};
  WriteDescriptorProcs write_{};
  PIDescriptorParameters parameters_{};
  FormatRecord record_{};
};

TEST_F(ScriptParameters, ReadTakesValuesInRangeAndConsumesTheDescriptor) {
  struct Case {
    std::vector<Entry> entries;
    WriteConfig expected;
  };
  auto config = [](int q, int k, bool e, bool x, bool p, bool l) {
    WriteConfig c;
    c.quality = q;
    c.compression = k;
    c.keep_exif = e;
    c.keep_xmp = x;
    c.keep_color_profile = p;
    c.loop_forever = l;
    return c;
  };
  const FourCharCode q = MakeFourCC("wrtq"), k = MakeFourCC("wrtc"), e = MakeFourCC("wrte"),
                     x = MakeFourCC("wrtx"), p = MakeFourCC("wrtp"), l = MakeFourCC("wrtl"),
                     use_p = MakeFourCC("useP"), other = MakeFourCC("abcd");
  // Keys that are absent, unknown, out of range or not fetched leave the defaults: quality 75,
  // compression 1, nothing kept, looping on. Quality takes both 0 and 100 but neither -1 nor 101.
  // With 40, 60 and 200 for the same key the result is 60: a later valid value replaces an earlier
  // one, and an invalid one changes nothing.
  const Case cases[] = {
      {{{q, 0, 0}, {k, 2, 0}, {e, 1, 0}, {x, 2, 0}, {p, 1, 0}, {l, 0, 0}},
       config(0, 2, true, true, true, false)},
      {{{q, 100, 0}}, config(100, 1, false, false, false, true)},
      {{{q, 101, 0}, {k, 3, 0}}, config(75, 1, false, false, false, true)},
      {{{q, -1, 0}, {k, -1, 0}}, config(75, 1, false, false, false, true)},
      {{{q, 40, 0}, {q, 60, 0}, {q, 200, 0}}, config(60, 1, false, false, false, true)},
      {{{use_p, 1, 0}, {other, 5, 0}}, config(75, 1, false, false, false, true)},
      // A key whose fetch fails is skipped: nothing the host did not deliver is used.
      {{{q, 10, -1}, {e, 1, -1}, {l, 0, -1}}, config(75, 1, false, false, false, true)},
  };
  for (const Case& c : cases) {
    FakeDescriptors::entries = c.entries;
    // A new handle for each case, because the read disposes of it; the live count of 0 below shows
    // that it was freed and not merely dropped from the record.
    parameters_.descriptor = host_.MakeHandle("descriptor");
    WriteConfig settings;
    int16_t result = 0;
    ReadScriptParameters(&record_, &settings, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(settings.quality, c.expected.quality);
    EXPECT_EQ(settings.compression, c.expected.compression);
    EXPECT_EQ(settings.keep_exif, c.expected.keep_exif);
    EXPECT_EQ(settings.keep_xmp, c.expected.keep_xmp);
    EXPECT_EQ(settings.keep_color_profile, c.expected.keep_color_profile);
    EXPECT_EQ(settings.loop_forever, c.expected.loop_forever);
    EXPECT_EQ(parameters_.descriptor, nullptr);
    EXPECT_EQ(host_.live_handles(), 0u);
  }
}

TEST_F(ScriptParameters, PrepareConsumesTheDescriptorWithoutTouchingSettings) {
  FakeDescriptors::entries = {{MakeFourCC("wrtq"), 10, 0}};
  parameters_.descriptor = host_.MakeHandle("d");
  // Nonzero beforehand, so that the 0 expected below must have been written by HandlePrepare.
  record_.maxData = 1234;
  int16_t result = 0;
  HandlePrepare(&record_, nullptr, &result);
  EXPECT_EQ(record_.maxData, 0);
  EXPECT_EQ(parameters_.descriptor, nullptr);
  EXPECT_EQ(host_.live_handles(), 0u);
  // Without scripting support nothing happens and nothing fails.
  record_.descriptorParameters = nullptr;
  HandlePrepare(&record_, nullptr, &result);
  EXPECT_EQ(result, 0);
}

TEST_F(ScriptParameters, WriteRecordsTheSixKeysInOrderAndReplacesTheDescriptor) {
  WriteConfig settings;
  settings.quality = 42;
  settings.compression = 2;
  settings.keep_xmp = true;
  settings.loop_forever = false;
  // Has no script key: the expected list holds no pair for it.
  settings.show_preview = true;
  parameters_.descriptor = host_.MakeHandle("old");
  FakeDescriptors::recorded = host_.MakeHandle("new");
  int16_t result = 0;
  WriteScriptParameters(&record_, settings, &result);
  EXPECT_EQ(result, 0);
  const std::vector<std::pair<DescriptorKeyID, int32_t>> expected = {
      {MakeFourCC("wrtq"), 42}, {MakeFourCC("wrtc"), 2}, {MakeFourCC("wrte"), 0},
      {MakeFourCC("wrtx"), 1},  {MakeFourCC("wrtp"), 0}, {MakeFourCC("wrtl"), 0}};
  EXPECT_EQ(FakeDescriptors::written, expected);
  EXPECT_EQ(parameters_.descriptor, FakeDescriptors::recorded);
  EXPECT_EQ(host_.live_handles(), 1u);  // the old one disposed, the new one the host's
}

// Without the Handle suite's Dispose routine the descriptor cannot be
// consumed: it stays with the host, untouched, and the host is told.
TEST_F(ScriptParameters, AHandleSuiteWithoutDisposeLeavesTheDescriptor) {
  host_.RemoveHandleDispose();
  FakeDescriptors::entries = {{MakeFourCC("wrtq"), 10, 0}};
  // The refused write must not get as far as OpenWrite, which would clear the list, so pairs from
  // an earlier test would fail the emptiness check.
  FakeDescriptors::written.clear();
  FakeDescriptors::recorded = host_.MakeHandle("new");
  // One handle serves both passes, since neither may dispose of it.
  const Handle descriptor = host_.MakeHandle("old");
  for (bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    parameters_.descriptor = descriptor;
    WriteConfig settings;
    int16_t result = 0;
    if (write) {
      WriteScriptParameters(&record_, settings, &result);
    } else {
      ReadScriptParameters(&record_, &settings, nullptr, &result);
    }
    EXPECT_EQ(result, errPlugInHostInsufficient);
    EXPECT_EQ(parameters_.descriptor, descriptor);
    // Still the default and not the 10 waiting in the entries: the read gave up before taking any
    // value.
    EXPECT_EQ(settings.quality, 75);
    EXPECT_TRUE(FakeDescriptors::written.empty());
  }
}

}  // namespace
