/*
 * Passes names through byte for byte, since the system's paths are plain byte strings.
 */
#include "host/FilePath.h"

std::filesystem::path PathFromUtf8(const std::string& name) { return name; }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.native(); }

std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}
