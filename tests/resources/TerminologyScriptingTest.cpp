// The terminology names the save settings to the host's scripting system: its
// codes and value types must be the keys and types that the plug-in reads
// from an action's descriptor and records after a save.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/ScriptParameters.h"
#include "tests/resources/GeneratedResourceFiles.h"
#include "tests/resources/ResourceDecoding.h"
#include "tests/unit/SaveTestHost.h"

namespace {

constexpr FourCharCode kLong = MakeFourCC("long");
constexpr FourCharCode kBool = MakeFourCC("bool");
constexpr FourCharCode kInheritance = MakeFourCC("c@#^");

using KeyAndType = std::pair<FourCharCode, FourCharCode>;

// A descriptor holding one key, and a record of what the plug-in did with it.
struct Descriptors {
  // The callbacks are plain function pointers without a context argument, so what they share is
  // static. It outlives a test, which is why SetUp clears both lists and the reading test sets the
  // key before each read.
  static inline DescriptorKeyID key = 0;
  static inline bool yielded = false;
  static inline std::vector<KeyAndType> fetched;
  static inline std::vector<KeyAndType> written;

  static PIReadDescriptor Open(PIDescriptorHandle, DescriptorKeyID*) {
    yielded = false;
    return reinterpret_cast<PIReadDescriptor>(1);
  }
  static OSErr Close(PIReadDescriptor) { return 0; }
  static Boolean GetKey(PIReadDescriptor, DescriptorKeyID* out, DescType*, int32_t*) {
    // Gives the key once and then reports the end, so a loop over the keys stops after one; Open
    // rearms it.
    if (yielded) return false;
    yielded = true;
    *out = key;
    return true;
  }
  // Values that differ from the default settings, so that taking them shows.
  static OSErr GetInteger(PIReadDescriptor, int32_t* value) {
    // The type noted is that of the getter called, so a boolean key read as an integer shows up as
    // a mismatch.
    fetched.emplace_back(key, kLong);
    *value = 2;
    return 0;
  }
  static OSErr GetBoolean(PIReadDescriptor, Boolean* value) {
    fetched.emplace_back(key, kBool);
    *value = key == MakeFourCC("wrtl") ? 0 : 1;
    return 0;
  }

  static PIWriteDescriptor OpenWrite() { return reinterpret_cast<PIWriteDescriptor>(1); }
  static OSErr CloseWrite(PIWriteDescriptor, PIDescriptorHandle* out) {
    *out = nullptr;
    return 0;
  }
  // The value is ignored, because the recording test compares keys, types and order.
  static OSErr PutInteger(PIWriteDescriptor, DescriptorKeyID k, int32_t) {
    written.emplace_back(k, kLong);
    return 0;
  }
  static OSErr PutBoolean(PIWriteDescriptor, DescriptorKeyID k, Boolean) {
    written.emplace_back(k, kBool);
    return 0;
  }
};

// Wires a FormatRecord to the fake callbacks and takes the expected keys from the generated
// terminology, so the plug-in is compared with what the build really declares.
class TerminologyScripting : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> aete = ReadGeneratedResource("x64", "AETE");
    Terminology terminology;
    ASSERT_TRUE(DecodeTerminology(aete.data(), aete.size(), &terminology));
    for (const TerminologyProperty& p : terminology.suites.at(0).classes.at(0).properties) {
      // The terminology has eight properties; leaving this one out gives the seven that the
      // reading test expects.
      if (p.code != kInheritance) declared_.emplace_back(p.code, p.type);
    }
    Descriptors::fetched.clear();
    Descriptors::written.clear();
    parameters_.readDescriptorProcs = &read_procs_;
    parameters_.writeDescriptorProcs = &write_procs_;
    record_.descriptorParameters = &parameters_;
  }

  static ReadDescriptorProcs ReadProcs() {
    ReadDescriptorProcs procs{};
    // The full count is stated although five callbacks are set. The others stay null, so a plug-in
    // that starts to use another one needs it added here.
    procs.numReadDescriptorProcs = kCurrentReadDescriptorProcsCount;
    procs.openReadDescriptorProc = Descriptors::Open;
    procs.closeReadDescriptorProc = Descriptors::Close;
    procs.getKeyProc = Descriptors::GetKey;
    procs.getIntegerProc = Descriptors::GetInteger;
    procs.getBooleanProc = Descriptors::GetBoolean;
    return procs;
  }
  static WriteDescriptorProcs WriteProcs() {
    WriteDescriptorProcs procs{};
    procs.numWriteDescriptorProcs = kCurrentWriteDescriptorProcsCount;
    procs.openWriteDescriptorProc = Descriptors::OpenWrite;
    procs.closeWriteDescriptorProc = Descriptors::CloseWrite;
    procs.putIntegerProc = Descriptors::PutInteger;
    procs.putBooleanProc = Descriptors::PutBoolean;
    return procs;
  }

  SaveTestHost host_;
  std::vector<KeyAndType> declared_;
  ReadDescriptorProcs read_procs_ = ReadProcs();
  WriteDescriptorProcs write_procs_ = WriteProcs();
  PIDescriptorParameters parameters_ = {};
  FormatRecord record_ = {};
};

TEST_F(TerminologyScripting, EveryDeclaredKeyIsReadWithItsTypeAndTakesEffect) {
  ASSERT_EQ(declared_.size(), 7u);
  // One key per pass, with fresh settings, so that a change can come from that key alone.
  for (const KeyAndType& declared : declared_) {
    Descriptors::key = declared.first;
    Descriptors::fetched.clear();
    // What the handle holds does not matter, as Open ignores it and GetKey supplies the key.
    parameters_.descriptor = host_.MakeHandle("");
    WriteConfig config;
    bool use_posix = false;
    int16_t result = 0;
    ReadScriptParameters(&record_, &config, &use_posix, &result);
    EXPECT_EQ(Descriptors::fetched, std::vector<KeyAndType>{declared})
        << "key " << std::hex << declared.first;
    const WriteConfig defaults;
    // use_posix is counted too because it lies outside WriteConfig. A setting added to the
    // terminology needs its field compared here, or its key will seem to have no effect.
    const bool changed =
        config.quality != defaults.quality || config.compression != defaults.compression ||
        config.keep_exif != defaults.keep_exif || config.keep_xmp != defaults.keep_xmp ||
        config.keep_color_profile != defaults.keep_color_profile ||
        config.loop_forever != defaults.loop_forever || use_posix;
    EXPECT_TRUE(changed) << "key " << std::hex << declared.first << " had no effect";
  }
}

TEST_F(TerminologyScripting, RecordedKeysAreTheDeclaredOnesInOrderWithTheirTypes) {
  int16_t result = 0;
  WriteScriptParameters(&record_, WriteConfig{}, &result);
  // Everything declared is recorded, except 'useP', which is read and dropped.
  std::vector<KeyAndType> recorded_ones = declared_;
  // Confirms which entry pop_back removes: 'useP' has to stay last in the terminology for this.
  ASSERT_EQ(recorded_ones.back().first, MakeFourCC("useP"));
  recorded_ones.pop_back();
  // Vector equality also compares order and count, so a key written twice or out of turn fails.
  EXPECT_EQ(Descriptors::written, recorded_ones);
}

}  // namespace
