/*
 * Cuts the executable's path after its last separator; a failed or truncated path gives the
 * current folder.
 */
#include <windows.h>

#include "host/cli/CliCommand.h"

std::string ExecutableFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return ".\\";
  std::string text(path, length);
  return text.substr(0, text.find_last_of("\\/") + 1);
}
