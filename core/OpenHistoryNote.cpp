#include "core/OpenHistoryNote.h"

#include <cstdio>

#include "core/HostHandleOwner.h"
#include "core/RoutineTable.h"
#include "interface/HostKeys.h"

namespace {

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

bool FormatOpenTimeText(const std::tm& local, char (&text)[kOpenTimeTextLength + 1]) {
  static const char kWeekdays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The runtime's own asctime writes past its 26-byte buffer for years of
  // five digits; the text is built here and refused unless it is 25 long.
  const long long year = 1900LL + local.tm_year;
  if (!InRange(local.tm_wday, 0, 6) || !InRange(local.tm_mon, 0, 11) ||
      !InRange(local.tm_mday, 1, 31) || !InRange(local.tm_hour, 0, 23) ||
      !InRange(local.tm_min, 0, 59) || !InRange(local.tm_sec, 0, 60) || year < 1000 ||
      year > 9999) {
    return false;
  }
  const int length = std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %lld\n",
                                   kWeekdays[local.tm_wday], kMonths[local.tm_mon], local.tm_mday,
                                   local.tm_hour, local.tm_min, local.tm_sec, year);
  return length == kOpenTimeTextLength;
}

void AddOpenHistoryNote(FormatRecord* record) {
  // A host without the resource procedure keeps no history; the note is not
  // worth failing an open that has delivered its pixels, so a table too short
  // to hold addProc counts as none.
  if (!TableHasRoutine(record->resourceProcs, &ResourceProcs::addProc)) return;

  const std::time_t now = std::time(nullptr);
  if (now == std::time_t(-1)) return;
  const std::tm* local = std::localtime(&now);
  char text[kOpenTimeTextLength + 1];
  if (local == nullptr || !FormatOpenTimeText(*local, text)) return;

  const PSHandleSuite2* suite = CompleteHandleSuite();
  if (suite == nullptr) return;
  // The note is the text alone, without a terminator. The host copies what it
  // is given, so the handle stays the plug-in's and is disposed afterwards.
  HostHandleOwner handle(suite, nullptr);
  if (NewHandleWithBytes(suite, nullptr, text, kOpenTimeTextLength, &handle) != noErr) return;
  record->resourceProcs->addProc(kHistoryResource, handle.get());
}
