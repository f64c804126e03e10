/*
 * Turns a result code into the spelling of its constant through one switch. A code without a case
 * gives an empty string, not null, so a caller can append the result to a message without testing
 * the pointer.
 */
#include "host/ResultCodeName.h"

#include "interface/HostInterface.h"

const char* ResultCodeName(int32_t code) {
  switch (code) {
    case noErr:
      return "noErr";
    case readErr:
      return "readErr";
    case writErr:
      return "writErr";
    case dskFulErr:
      return "dskFulErr";
    case eofErr:
      return "eofErr";
    case vLckdErr:
      return "vLckdErr";
    case paramErr:
      return "paramErr";
    case memFullErr:
      return "memFullErr";
    case userCanceledErr:
      return "userCanceledErr";
    case formatCannotRead:
      return "formatCannotRead";
    case errPlugInHostInsufficient:
      return "errPlugInHostInsufficient";
    case errReportString:
      return "errReportString";
    default:
      return "";
  }
}
