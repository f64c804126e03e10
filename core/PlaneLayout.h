// The interleaved plane layout told to the host for a data transfer.
#pragma once

#include "interface/HostInterface.h"

// The document width as the host gives it: the 32-bit field when the host
// supports 32-bit coordinates, else the 16-bit one.
int32_t HostImageWidth(const FormatRecord* record);
int32_t HostImageHeight(const FormatRecord* record);

// Taken from the depth, the plane count and the image size, which must be set
// first.
void SetPlaneLayout(FormatRecord* record);
