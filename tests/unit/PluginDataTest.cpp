/*
 * Checks the state InitializePluginData gives a block, and that ClearMetadataSlots empties the
 * slots but leaves them tagged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/PluginData.h"

TEST(PluginData, NewBlockHasTheDefaultSettingsAndTaggedEmptySlots) {
  PluginData data;
  // Filling the block with junk first exposes any checked field that initialization forgets; fresh
  // memory might happen to be zero.
  std::memset(static_cast<void*>(&data), 0xAB, sizeof data);
  InitializePluginData(&data);
  const WriteConfig& c = data.write_config;
  EXPECT_EQ(c.quality, 75);
  EXPECT_EQ(c.compression, 1);
  EXPECT_FALSE(c.keep_exif || c.keep_xmp || c.keep_color_profile || c.animation || c.show_preview);
  EXPECT_TRUE(c.loop_forever);
  EXPECT_STREQ(data.metadata[kExifSlot].fourcc, "EXIF");
  EXPECT_STREQ(data.metadata[kXmpSlot].fourcc, "XMP ");
  EXPECT_STREQ(data.metadata[kIccSlot].fourcc, "ICCP");
  for (const MetadataSlot& slot : data.metadata) EXPECT_EQ(slot.payload.bytes, nullptr);
  EXPECT_EQ(data.encoded.bytes, nullptr);
  EXPECT_EQ(data.anim_decoder, nullptr);
  EXPECT_EQ(data.file_data, nullptr);
  EXPECT_EQ(data.channel_ports, nullptr);
}

TEST(PluginData, ClearMetadataSlotsReleasesPayloadsAndKeepsTags) {
  PluginData data;
  InitializePluginData(&data);
  data.metadata[kXmpSlot].payload.bytes = static_cast<uint8_t*>(WebPMalloc(4));
  data.metadata[kXmpSlot].payload.size = 4;
  ClearMetadataSlots(data.metadata);
  // The second call relies on the first having reset the pointer; otherwise the payload would be
  // freed twice.
  ClearMetadataSlots(data.metadata);  // already empty: nothing happens
  EXPECT_EQ(data.metadata[kXmpSlot].payload.bytes, nullptr);
  EXPECT_EQ(data.metadata[kXmpSlot].payload.size, 0u);
  // With its tag intact, the slot can take a new payload without another initialization.
  EXPECT_STREQ(data.metadata[kXmpSlot].fourcc, "XMP ");
}
