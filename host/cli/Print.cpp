/*
 * Formats text in two passes, measuring then filling, and hands the result to PrintText.
 */
#include "host/cli/Print.h"

#include <cstdarg>
#include <vector>

void Print(std::FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list counting;
  // The measuring pass uses up its argument list, so it gets a copy.
  va_copy(counting, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, counting);
  va_end(counting);
  if (length > 0) {
    std::vector<char> text(size_t(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    PrintText(stream, std::string(text.data(), size_t(length)));
  }
  va_end(arguments);
}
