// The keys under which the host keeps what the plug-in hands it and reads
// back: the document's properties, the history pseudo-resource and the
// scripting parameters of a recorded save. The plug-in and the simulated host
// both take them from here; the terminology resource names the scripting keys
// again, and its test holds the two together.
#pragma once

#include "interface/HostInterface.h"

// Document properties of the Property suite.
constexpr PIType kExifProperty = MakeFourCC("EXIF");
constexpr PIType kXmpProperty = MakeFourCC("xmpd");

// The history note, added with the record's resource procs.
constexpr ResType kHistoryResource = MakeFourCC("hist");

// Scripting parameters: the save settings, in the order they are written,
// and 'useP', which is read and dropped.
constexpr DescriptorKeyID kKeyQuality = MakeFourCC("wrtq");
constexpr DescriptorKeyID kKeyCompression = MakeFourCC("wrtc");
constexpr DescriptorKeyID kKeyKeepExif = MakeFourCC("wrte");
constexpr DescriptorKeyID kKeyKeepXmp = MakeFourCC("wrtx");
constexpr DescriptorKeyID kKeyKeepColorProfile = MakeFourCC("wrtp");
constexpr DescriptorKeyID kKeyLoopForever = MakeFourCC("wrtl");
constexpr DescriptorKeyID kKeyUsePreview = MakeFourCC("useP");
