// Every file of the shared corpus of other projects' WebP files opens as
// INDEX.tsv describes it: valid files with their size, frames and metadata,
// each picture equal to what libwebp's animation decoder gives; the others
// refused with the result their fault calls for.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/Corpus.h"
#include "tests/support/OpenHarness.h"
#include "tests/support/WebPFiles.h"

namespace {

// One row of the index. A file marked invalid is judged by its note alone; the counts, sizes and
// flags matter for valid files.
struct CorpusEntry {
  std::string path;
  bool valid = false;
  int frames = 0;
  bool exif = false, xmp = false, icc = false;
  int width = 0, height = 0;
  std::string note;
};

// Reads columns by position, so moving one in INDEX.tsv changes what the test expects. An index
// that cannot be opened gives an empty list.
std::vector<CorpusEntry> CorpusIndex() {
  std::vector<CorpusEntry> entries;
  std::ifstream index(test_corpus::Folder() / "INDEX.tsv");
  std::string line;
  std::getline(index, line);  // the column names
  while (std::getline(index, line)) {
    std::vector<std::string> fields;
    std::istringstream columns(line);
    for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
    // The note is fields[12], so a row needs 13 columns before it can be indexed; blank lines drop
    // out here too.
    if (fields.size() < 13) continue;
    CorpusEntry entry;
    entry.path = fields[0];
    entry.valid = fields[2] == "yes";
    entry.frames = std::atoi(fields[4].c_str());
    entry.exif = fields[7] == "yes";
    entry.xmp = fields[8] == "yes";
    entry.icc = fields[9] == "yes";
    entry.width = std::atoi(fields[10].c_str());
    entry.height = std::atoi(fields[11].c_str());
    entry.note = fields[12];
    entries.push_back(entry);
  }
  return entries;
}

class OpenCorpus : public OpenHarness {};

TEST_F(OpenCorpus, EveryFileOpensAsItsIndexDescribesIt) {
  LUMIVANE_SKIP_WITHOUT_CORPUS();
  const std::vector<CorpusEntry> entries = CorpusIndex();
  // Without this an empty or truncated index would let the loop below pass having tested little or
  // nothing.
  ASSERT_GT(entries.size(), 50u) << "INDEX.tsv of " << test_corpus::Folder();
  for (const CorpusEntry& entry : entries) {
    SCOPED_TRACE(entry.path);
    const test_files::Bytes file = test_files::ReadBytes(test_corpus::Folder() / entry.path);
    const OpenDocument document = Open(file);
    if (!entry.valid) {
      // rfind from position 0 matches only at the start of the note: that prefix calls for
      // formatCannotRead, any other fault for readErr.
      const bool riff = entry.note.rfind("not a RIFF/WEBP", 0) != 0;
      EXPECT_EQ(document.result, riff ? readErr : formatCannotRead);
      continue;
    }
    ASSERT_EQ(document.result, noErr);
    EXPECT_EQ(document.width, entry.width);
    EXPECT_EQ(document.height, entry.height);
    EXPECT_EQ(document.exif.has_value(), entry.exif);
    EXPECT_EQ(document.xmp.has_value(), entry.xmp);
    EXPECT_EQ(document.icc.has_value(), entry.icc);

    const test_webp::DecodedFile reference = test_webp::DecodeFrames(file);
    ASSERT_EQ(int(reference.frames.size()), entry.frames);
    // A single frame opens as a flat document, so its pixels are in the composite and there are no
    // layers.
    if (entry.frames == 1) {
      EXPECT_TRUE(document.layers.empty());
      EXPECT_TRUE(document.CompositeRgba() == reference.frames[0].rgba);
      continue;
    }
    ASSERT_EQ(document.layers.size(), reference.frames.size());
    int previous = 0;
    for (size_t i = 0; i < document.layers.size(); ++i) {
      // Timestamps mark where a frame ends, so the duration is the step from the one before: 80
      // and 330 give 80 ms and 250 ms.
      const int duration = reference.frames[i].timestamp - previous;
      previous = reference.frames[i].timestamp;
      const std::string name =
          "Frame " + std::to_string(i + 1) + " (" + std::to_string(duration) + " ms)";
      EXPECT_EQ(document.layers[i].name, std::u16string(name.begin(), name.end())) << i;
      EXPECT_TRUE(document.LayerRgba(i) == reference.frames[i].rgba) << "frame " << i + 1;
    }
  }
}

}  // namespace
