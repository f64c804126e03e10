// Text between the UTF-16 of the host's records and of Windows' file names
// and the UTF-8 that the host's code holds and writes (JSON, the terminal).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-16 to UTF-8; every unpaired surrogate becomes U+FFFD, so no unit is
// dropped and the result is always valid UTF-8.
std::string Utf8FromUtf16(std::u16string_view text);

// A file name's UTF-16 as UTF-8 and back, exactly: an unpaired surrogate,
// which a Windows name may hold, is kept as the three bytes that UTF-8 would
// give its value (the form known as WTF-8), so that a name read from the
// system and handed back is the same name. Bytes that are no UTF-8 become
// U+FFFD each.
std::string Utf8FromUtf16Name(std::u16string_view name);
std::u16string Utf16FromUtf8Name(std::string_view name);

// The same into `out`, terminated, without allocating (for a signal
// handler); false when the name and its terminator need more than
// `capacity` units.
bool Utf16FromUtf8Name(const char* name, char16_t* out, size_t capacity);
