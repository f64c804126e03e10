// What the commands print. Their text is UTF-8 (names as Utf8Text.h holds
// them): on a Windows console it is shown as the characters it holds
// (WriteConsoleW), and into a file or a pipe it goes as UTF-8.
#pragma once

#include <cstdio>
#include <string>

#if defined(__MINGW_PRINTF_FORMAT)
#define LUMIVANE_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define LUMIVANE_PRINTF_FORMAT printf
#endif

// printf to `stream` (stdout or stderr).
void Print(std::FILE* stream, const char* format, ...)
    __attribute__((format(LUMIVANE_PRINTF_FORMAT, 2, 3)));

// Writes `text` as it is to `stream` (TerminalPosix.cpp, TerminalWin32.cpp).
void PrintText(std::FILE* stream, const std::string& text);
