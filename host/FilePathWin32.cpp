/*
 * Converts names between UTF-8 and wide paths by way of UTF-16, and opens files through the wide
 * routine.
 */
#include <cwchar>
#include <string_view>

#include "host/FilePath.h"
#include "host/Utf8Text.h"

// wchar_t is a UTF-16 unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::filesystem::path PathFromUtf8(const std::string& name) {
  const std::u16string wide = Utf16FromUtf8Name(name);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  return Utf8FromUtf16Name(std::u16string(wide.begin(), wide.end()));
}

std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode) {
  // Widening each char by itself is enough, as fopen modes are plain ASCII.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wide_mode.c_str());
}
