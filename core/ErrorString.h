// Messages for the user travel through the host's error string.
#pragma once

#include "interface/HostInterface.h"

// Stores `text` as the host's Pascal string. Nothing is stored without a
// buffer or when the text would not fit in one length byte with its
// terminating zero (255 characters or more).
void ReportErrorString(FormatRecord* record, const char* text);
