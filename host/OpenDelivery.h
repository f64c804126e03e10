// One data transfer of an open: the host copies what the record describes
// (rectangle, planes, plane map, strides) into its image, after checking that
// the description stays inside the document and the plug-in's own rows.
#pragma once

#include <string>
#include <vector>

#include "host/OpenDocument.h"

// The faults of the delivery's description for `image` (its size and
// channels), as texts; a delivery with none may be copied or viewed.
std::vector<std::string> CheckDelivery(const FormatRecord& record, const OpenImage& image);

// Copies a delivery without faults into `image`'s samples.
void CopyDelivery(const FormatRecord& record, OpenImage* image);

// A delivery without faults that covers all of `image` in its layout (every
// channel in order, no gaps between pixels), as a view of the plug-in's own
// pixels; false for any other delivery.
bool DeliveredWhole(const FormatRecord& record, const OpenImage& image, ImageView* view);

// The layer name the record points at, read as the host reads it: at most 256
// units up to a terminator. A name without one within 256 units gives a fault.
std::vector<std::string> ReadLayerName(const FormatRecord& record,
                                       std::optional<std::u16string>* name);
