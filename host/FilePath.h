// File names as the hosts hold them and the system's own paths. A name is a
// std::string in UTF-8 on every system (natively the bytes the system
// gives; on Windows the UTF-16 name converted exactly, Utf8Text.h), and
// reaches the system only through these: on Windows every path is made of
// wide characters and every file is opened through the wide routines, so a
// name beyond the ANSI code page is never mapped onto another.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

std::filesystem::path PathFromUtf8(const std::string& name);
std::string Utf8FromPath(const std::filesystem::path& path);

// fopen of a path (_wfopen on Windows).
std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode);
