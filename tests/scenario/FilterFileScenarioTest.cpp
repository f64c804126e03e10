// Filter file through the loaded module: the host learns 0 (a WebP file) or
// -30501 (not one), whatever went wrong, and nothing is left behind.

#include <fstream>
#include <sstream>

#include "host/FilterFileSequence.h"
#include "tests/scenario/ScenarioSupport.h"
#include "tests/support/Corpus.h"

namespace {

struct FilterCase {
  const char* name;
  std::string bytes;
  int16_t expected;
};

// Exactly four characters are read from each tag whatever its length, so both must hold at least
// four. The result is twelve bytes.
std::string Header(const char* riff, uint32_t size, const char* webp) {
  std::string bytes(riff, 4);
  // Low byte first, as RIFF stores its sizes: 4 becomes 04 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) bytes += char((size >> shift) & 0xFF);
  return bytes + std::string(webp, 4);
}

// AnySizeAnyTail shows that neither the size field nor the bytes after the header are judged,
// ElevenBytes stops one byte short of the twelve, and LowerCase shows that the tags are compared
// with regard to case.
const FilterCase kFilterCases[] = {
    {"HeaderAlone", Header("RIFF", 4, "WEBP"), 0},
    {"AnySizeAnyTail", Header("RIFF", 0xFFFFFFFF, "WEBP") + "not a bitstream", 0},
    {"ElevenBytes", Header("RIFF", 4, "WEBP").substr(0, 11), formatCannotRead},
    {"Empty", "", formatCannotRead},
    {"NotRiff", Header("RIFX", 4, "WEBP"), formatCannotRead},
    {"NotWebP", Header("RIFF", 4, "WAVE"), formatCannotRead},
    {"LowerCase", Header("riff", 4, "webp"), formatCannotRead},
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in place of
// the struct's raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FilterFileScenario : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterFileScenario, AnswersZeroOnlyForARiffWebPHeader) {
  const std::string path = WriteScratchFile("file.webp", GetParam().bytes);
  SimulatedHost host(ModuleUnderTest());
  std::string error;
  ASSERT_TRUE(host.file().Open(path, FileAccess::kRead, &error)) << error;
  EXPECT_EQ(RunFilterFile(host), GetParam().expected);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

INSTANTIATE_TEST_SUITE_P(Headers, FilterFileScenario, testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilterFileScenario, AFileThatCannotBeReadIsNoWebPFile) {
  // The header is a good one, so only the failing read can bring the refusal: a file opened for
  // writing alone opens without error but cannot be read.
  const std::string path = WriteScratchFile("file.webp", Header("RIFF", 4, "WEBP"));
  SimulatedHost host(ModuleUnderTest());
  std::string error;
  ASSERT_TRUE(host.file().Open(path, FileAccess::kWriteOnly, &error)) << error;
  EXPECT_EQ(RunFilterFile(host), formatCannotRead);
  EXPECT_NO_HOST_VIOLATIONS(host);
}

// Every corpus file: the plug-in recognises all but those the index calls no
// RIFF/WEBP file at all.
TEST(FilterFileScenario, RecognisesEveryCorpusFileWithAWebPHeader) {
  LUMIVANE_SKIP_WITHOUT_CORPUS();
  const std::filesystem::path corpus = test_corpus::Folder();
  std::ifstream index(corpus / "INDEX.tsv");
  ASSERT_TRUE(index) << "no corpus index";
  std::string line;
  std::getline(index, line);  // column names
  int files = 0;
  // One host serves the whole index, so whatever one file leaves behind still stands in its
  // accounts at the check after the loop.
  SimulatedHost host(ModuleUnderTest());
  while (std::getline(index, line)) {
    std::istringstream columns(line);
    std::string path;
    // The path is the first tab-separated column; the remark below is looked for in the whole
    // line.
    std::getline(columns, path, '\t');
    // Truncated or corrupt files still carry the header; only these do not.
    const bool riff_webp = line.find("not a RIFF/WEBP file") == std::string::npos;
    std::string error;
    ASSERT_TRUE(host.file().Open((corpus / path).string(), FileAccess::kRead, &error)) << error;
    EXPECT_EQ(RunFilterFile(host), riff_webp ? 0 : formatCannotRead) << path;
    ++files;
  }
  // An index with column names but no rows would otherwise pass without a single file tried.
  EXPECT_GT(files, 0);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

}  // namespace
