#include <io.h>
#include <windows.h>

#include "host/Utf8Text.h"
#include "host/cli/Print.h"
#include "host/cli/TerminalProgress.h"

// A console that takes escape sequences; a redirected handle is no console.
bool StderrIsTerminal() {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
  return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void PrintText(std::FILE* stream, const std::string& text) {
  const std::u16string wide = Utf16FromUtf8Name(text);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    // What the stream holds goes first, in its order.
    std::fflush(stream);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
    return;
  }
  // A name's unpaired surrogate, which no UTF-8 reader takes, as U+FFFD.
  const std::string utf8 = Utf8FromUtf16(wide);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}
