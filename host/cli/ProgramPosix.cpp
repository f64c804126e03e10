/*
 * Gives the commands their program's folder, arguments and environment as strings of their own.
 */
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/cli/CliCommand.h"

std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink adds no terminator, so the length it returns bounds the text.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  std::string text(path, size_t(length));
  // The slash is kept: /opt/bin/tool gives /opt/bin/.
  return text.substr(0, text.find_last_of('/') + 1);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}
