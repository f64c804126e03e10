// One data transfer of an open: the host copies what the record describes
// (rectangle, planes, plane map, strides) into its image, after checking that
// the description stays inside the document and the plug-in's own rows.
#pragma once

#include <string>
#include <vector>

#include "host/OpenDocument.h"

// Copies the delivery into `image`. Returns the faults of the description, as
// texts; nothing is copied when there is one.
std::vector<std::string> CopyDelivery(const FormatRecord& record, OpenImage* image);

// The layer name the record points at, read as the host reads it: at most 256
// units up to a terminator. A name without one within 256 units gives a fault.
std::vector<std::string> ReadLayerName(const FormatRecord& record,
                                       std::optional<std::u16string>* name);
