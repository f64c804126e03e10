/*
 * Reports a failed open on standard error: the result code with its name, then at most one further
 * line, either the refusal text or a description of the damage made from the file's bytes.
 */
#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/ResultCodeName.h"
#include "host/cli/CliCommand.h"
#include "host/cli/ContainerFacts.h"

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // An empty file gives an empty string and true.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void ReportFailedOpen(const std::string& name, const std::string& path,
                      const OpenDocument& document) {
  std::fprintf(stderr, "lumivane: open failed: result %d (%s)\n", document.result,
               ResultCodeName(document.result));
  // A refusal already gives the reason, so the file's bytes are not examined for damage.
  if (!document.refusal.empty()) {
    std::fprintf(stderr, "lumivane: %s: %s\n", name.c_str(), document.refusal.c_str());
    return;
  }
  // Running out of memory or a cancel says nothing about the file.
  if (document.result == memFullErr || document.result == userCanceledErr) return;
  std::string bytes;
  if (ReadFileBytes(path, &bytes)) {
    std::fprintf(stderr, "lumivane: %s: %s\n", name.c_str(), DescribeDamage(bytes).c_str());
  }
}
