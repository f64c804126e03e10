// The corpus of other projects' WebP files, which lies outside the repository:
// CTest names it in LUMIVANE_CORPUS when the configure found one. Tests that
// read it start with LUMIVANE_SKIP_WITHOUT_CORPUS(), and their names carry
// "Corpus" so that the Windows build can run them as a test of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace test_corpus {

// The folder with INDEX.tsv, or empty when there is no corpus.
inline std::filesystem::path Folder() {
  const char* folder = std::getenv("LUMIVANE_CORPUS");
  return folder == nullptr ? std::filesystem::path() : std::filesystem::path(folder);
}

}  // namespace test_corpus

#define LUMIVANE_SKIP_WITHOUT_CORPUS() \
  if (test_corpus::Folder().empty()) GTEST_SKIP() << "skipped: no corpus"
