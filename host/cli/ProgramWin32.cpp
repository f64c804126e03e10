// The program's names come from the system as UTF-16, never through the
// ANSI code page, whose best-fit mapping would turn a name it cannot hold
// into another ("ｆｏｏ" into "foo").

// shellapi.h needs the types of windows.h, so it comes second.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/Utf8Text.h"
#include "host/cli/CliCommand.h"

namespace {

std::string Utf8FromWide(const wchar_t* text, size_t length) {
  return Utf8FromUtf16Name(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

}  // namespace

std::string ExecutableFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length;
  // A path longer than the buffer is cut short: the buffer grows until it fits.
  while ((length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()))) == path.size()) {
    path.resize(path.size() * 2);
  }
  if (length == 0) return ".\\";
  const std::string text = Utf8FromWide(path.data(), length);
  return text.substr(0, text.find_last_of("\\/") + 1);
}

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Only memory can run out here.
    std::fputs("lumivane: not enough memory to read the command line\n", stderr);
    std::exit(kExitFailed);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  return arguments;
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const std::u16string utf16 = Utf16FromUtf8Name(name);
  const std::wstring wide_name(utf16.begin(), utf16.end());
  std::vector<wchar_t> value(256);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), DWORD(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length < value.size()) return Utf8FromWide(value.data(), length);
    value.resize(length);
  }
}
