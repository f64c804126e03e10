// Text from the host's UTF-16 records for output that must be valid UTF-8
// (JSON, the terminal).
#pragma once

#include <string>

// UTF-16 to UTF-8; every unpaired surrogate becomes U+FFFD, so no unit is
// dropped and the result is always valid UTF-8.
std::string Utf8FromUtf16(const std::u16string& text);
