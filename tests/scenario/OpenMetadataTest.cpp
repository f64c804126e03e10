/*
 * Opens stills that carry EXIF, XMP and a colour profile and checks that the host receives their
 * bytes unchanged. EXIF and XMP are set as properties through handles of the handle suite, while
 * the profile goes through the record's handle procs, so a host can lack one way and still be
 * served by the other. The failure cases rely on the fixed order EXIF, XMP, profile: what arrived
 * tells how far the open came.
 */
#include "tests/support/OpenHarness.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_webp::Bytes;

// Contains zero bytes: a std::string built from the bare literal would end at the first of them,
// after "Exif". The XMP text has none and needs no such care.
const std::string kExif = test_files::Literal("Exif\0\0MM\0*\0\0\0\x08\0\0");
const std::string kXmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
const std::string kIcc = test_files::Literal(
    "\0\0\x02\x0c"
    "lcms\x02\x10\0\0mntrRGB XYZ ");

Bytes StillWith(const std::string& exif, const std::string& xmp, const std::string& icc) {
  const Bytes still = test_webp::EncodeStill(4, 3, test_webp::TestPattern(4, 3), false);
  return test_webp::WithMetadata(still, exif, xmp, icc);
}

TEST_F(OpenHarness, MetadataChunksArriveAsPropertiesAndProfileByteForByte) {
  const OpenDocument document = Open(StillWith(kExif, kXmp, kIcc));
  ASSERT_EQ(document.result, noErr);
  EXPECT_EQ(document.exif, kExif);
  EXPECT_EQ(document.xmp, kXmp);
  EXPECT_EQ(document.icc, kIcc);
}

TEST_F(OpenHarness, OnlyTheChunksPresentAreHandedOver) {
  const OpenDocument document = Open(StillWith(kExif, kXmp, ""));
  ASSERT_EQ(document.result, noErr);
  EXPECT_EQ(document.exif, kExif);
  EXPECT_EQ(document.xmp, kXmp);
  EXPECT_FALSE(document.icc.has_value());
  // Only the profile is locked through the handle procs, so without one this lock is never called.
  EXPECT_EQ(host_->faults().CallCount(HostCall::kHandleProcLock), 0);
}

TEST_F(OpenHarness, HostWithoutHandleProcsOpensTheFileAndDropsTheProfile) {
  OpenOptions options;
  // EXIF does not depend on these procs and must still arrive; only the profile is given up,
  // without an error.
  options.adjust_record = [](FormatRecord& record) { record.handleProcs = nullptr; };
  const OpenDocument document = Open(StillWith(kExif, "", kIcc), options);
  ASSERT_EQ(document.result, noErr);
  EXPECT_EQ(document.exif, kExif);
  EXPECT_FALSE(document.icc.has_value());
}

struct MetadataFailure {
  const char* name;
  HostCall call;
  int nth;
  int32_t error;   // 0: the call's usual failure
  OSErr result;    // what the open ends with
  bool exif, xmp;  // what the host had been given before the failure
};

class OpenMetadataFailure : public OpenHarness,
                            public ::testing::WithParamInterface<MetadataFailure> {};

// EXIF, then XMP, then the profile: the first failure stops the rest, what
// was set before it stays set, and nothing the plug-in made is left over.
TEST_P(OpenMetadataFailure, StopsAtTheFirstFailureInTheOrderExifXmpProfile) {
  const MetadataFailure& f = GetParam();
  host_->faults().FailCall(f.call, f.nth, f.error);
  const OpenDocument document = Open(StillWith(kExif, kXmp, kIcc));
  EXPECT_EQ(document.result, f.result);
  EXPECT_EQ(document.exif.has_value(), f.exif);
  EXPECT_EQ(document.xmp.has_value(), f.xmp);
  EXPECT_FALSE(document.icc.has_value());
  // Metadata is handed over before the layers, so a failure here leaves none.
  EXPECT_TRUE(document.layers.empty());
  EXPECT_EQ(Open(StillWith(kExif, kXmp, kIcc)).result, noErr);
}

// The second number picks the chunk: handles are made for EXIF, XMP and the profile in turn, so
// failing the third leaves both properties set. The refusals use two different codes, -2 and -3,
// to show that the host's own code comes back.
INSTANTIATE_TEST_SUITE_P(
    HostFailures, OpenMetadataFailure,
    ::testing::Values(
        MetadataFailure{"exif_refused", HostCall::kPropertySet, 1, -2, -2, false, false},
        MetadataFailure{"xmp_refused", HostCall::kPropertySet, 2, -3, -3, true, false},
        MetadataFailure{"exif_handle", HostCall::kHandleNew, 1, 0, memFullErr, false, false},
        MetadataFailure{"xmp_handle", HostCall::kHandleNew, 2, 0, memFullErr, true, false},
        MetadataFailure{"profile_handle", HostCall::kHandleNew, 3, 0, memFullErr, true, true},
        MetadataFailure{"exif_lock", HostCall::kHandleSetLock, 1, 0, vLckdErr, false, false},
        MetadataFailure{"profile_lock", HostCall::kHandleProcLock, 1, 0, vLckdErr, true, true},
        MetadataFailure{"handle_suite", HostCall::kAcquireHandleSuite, 1, 0, -1, false, false},
        MetadataFailure{"property_suite", HostCall::kAcquirePropertySuite, 1, 0, -1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
