// The history note of an open: the local time of opening as the C runtime's
// classic 25-character time text, for example "Wed Jan  2 02:03:55 1980\n".
#pragma once

#include <ctime>

#include "interface/HostInterface.h"

constexpr int kOpenTimeTextLength = 25;

// Writes the text and a NUL into `text`. False, with `text` unspecified, for a
// time that does not give exactly 25 characters: a year outside 1000 to 9999,
// or a field out of its range.
bool FormatOpenTimeText(const std::tm& local, char (&text)[kOpenTimeTextLength + 1]);

// Adds the note through the record's resource procedures. A failure adds no
// note and is not reported, except a Handle suite that cannot be had, which
// throws as every suite acquisition does.
void AddOpenHistoryNote(FormatRecord* record);
