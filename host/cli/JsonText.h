// The small JSON writing the command-line host needs: quoted strings, with
// UTF-16 names from the host's records turned into UTF-8.
#pragma once

#include <string>

// `text` (UTF-8) as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);
