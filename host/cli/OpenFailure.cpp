/*
 * Explains a failed open on standard error: the result code first, then the document's refusal, a
 * memory estimate or what the file's bytes show. The file is read again only when no refusal,
 * memory shortage or cancel accounts for the failure.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/FilePath.h"
#include "host/ResultCodeName.h"
#include "host/cli/CliCommand.h"
#include "host/cli/ContainerFacts.h"
#include "host/cli/Print.h"

// On failure *bytes may already be resized or partly filled.
bool ReadEntireFile(const std::string& path, std::string* bytes, std::string* reason) {
  // One read of the size the file has, rather than a character at a time.
  std::FILE* file = OpenStdioFile(PathFromUtf8(path), "rb");
  // errno is taken at once, before a later call can change it.
  int failure = file == nullptr ? errno : 0;
  if (file != nullptr) {
    std::error_code unknown;
    const uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), unknown);
    if (unknown) {
      failure = unknown.value();
    } else {
      bytes->resize(size_t(size));
      // A short read without a stream error, as when the file shrank after it was measured, leaves
      // no errno to use, so EIO is reported.
      if (std::fread(bytes->data(), 1, bytes->size(), file) != bytes->size()) {
        failure = std::ferror(file) ? errno : EIO;
      }
    }
    std::fclose(file);
  }
  if (failure == 0) return true;
  if (reason != nullptr) *reason = std::strerror(failure);
  return false;
}

uint64_t OpenBytes(const std::string& path, const OpenDocument& document) {
  std::error_code unknown;
  const uintmax_t file = std::filesystem::file_size(PathFromUtf8(path), unknown);
  // A 1000 by 500 picture adds 4,000,000 bytes to the file's size; a size that cannot be read
  // counts as 0.
  return (unknown ? 0 : uint64_t(file)) +
         2 * uint64_t(document.width) * uint64_t(document.height) * 4;
}

void ReportFailedOpen(const std::string& name, const std::string& path,
                      const OpenDocument& document) {
  Print(stderr, "lumivane: open failed: result %d (%s)\n", document.result,
        ResultCodeName(document.result));
  if (!document.refusal.empty()) {
    Print(stderr, "lumivane: %s: %s\n", name.c_str(), document.refusal.c_str());
    return;
  }
  // Running out of memory or a cancel says nothing about the file.
  if (document.result == memFullErr) {
    Print(stderr, "lumivane: %s\n",
          NotEnoughMemory("open", name, OpenBytes(path, document)).c_str());
  }
  if (document.result == memFullErr || document.result == userCanceledErr) return;
  std::string bytes;
  // If this read fails too, the result line stays the only message.
  if (ReadEntireFile(path, &bytes)) {
    Print(stderr, "lumivane: %s: %s\n", name.c_str(), DescribeDamage(bytes).c_str());
  }
}
