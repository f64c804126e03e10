// The pictures of the README and the user's guide (docs/) are made by the
// Windows tests whose names begin with "Screenshot", under Wine, when
// LUMIVANE_SCREENSHOTS names the folder to write them into:
//   LUMIVANE_SCREENSHOTS=Z:<repository>/docs LUMIVANE_MODULE=Z:<module>
//   scripts/wine-run.sh lumivane_windows_tests.exe --gtest_filter='*Screenshot*'
// Otherwise those tests skip.
#pragma once

#include <cstdlib>
#include <string>

// Where the picture `name` goes; empty when LUMIVANE_SCREENSHOTS is unset.
inline std::string ScreenshotPath(const char* name) {
  const char* folder = std::getenv("LUMIVANE_SCREENSHOTS");
  if (folder == nullptr || *folder == '\0') return "";
  return std::string(folder) + "/" + name;
}
