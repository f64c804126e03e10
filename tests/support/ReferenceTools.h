// The reference tools (cwebp, dwebp, img2webp, gif2webp, webpmux) run from
// tests into a temporary folder, and the files they read and write.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace test_tools {

using namespace test_files;

inline std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command line with its output going to `log`, and returns that
// output. Throws when the command fails, with the output in the message.
inline std::string Run(const std::string& command, const fs::path& log) {
  const std::string line = command + " >" + Quoted(log) + " 2>&1";
  const int status = std::system(line.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  if (status != 0) throw std::runtime_error(command + " failed:\n" + text.str());
  return text.str();
}

struct RgbaImage {
  int width = 0;
  int height = 0;
  Bytes rgba;
};

// The RGB_ALPHA PAM that `dwebp -pam` writes.
inline RgbaImage ReadPam(const fs::path& path) {
  const Bytes file = ReadBytes(path);
  const std::string text(file.begin(), file.end());
  const size_t end = text.find("ENDHDR\n");
  if (text.rfind("P7\n", 0) != 0 || end == std::string::npos) {
    throw std::runtime_error("not a PAM file: " + path.string());
  }
  std::istringstream header(text.substr(3, end - 3));
  RgbaImage image;
  int depth = 0, maxval = 0;
  std::string key, tupltype;
  while (header >> key) {
    if (key == "WIDTH")
      header >> image.width;
    else if (key == "HEIGHT")
      header >> image.height;
    else if (key == "DEPTH")
      header >> depth;
    else if (key == "MAXVAL")
      header >> maxval;
    else if (key == "TUPLTYPE")
      header >> tupltype;
  }
  if (depth != 4 || maxval != 255) throw std::runtime_error("PAM is not 8-bit RGBA");
  const size_t size = size_t(image.width) * image.height * 4;
  const size_t at = end + 7;
  if (file.size() - at != size) throw std::runtime_error("PAM of the wrong size");
  image.rgba.assign(file.begin() + at, file.end());
  return image;
}

// An RGB_ALPHA PAM file, which cwebp and img2webp take as input.
inline void WritePam(const fs::path& path, int width, int height, const Bytes& rgba) {
  const std::string header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " +
                             std::to_string(height) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  Bytes file(header.begin(), header.end());
  file.insert(file.end(), rgba.begin(), rgba.end());
  WriteBytes(path, file);
}

struct ListedFrame {
  int width = 0;
  int height = 0;
  int duration = 0;
};

// The frames `webpmux -info` lists for an animation, in frame order.
inline std::vector<ListedFrame> ListedFrames(const std::string& info) {
  std::vector<ListedFrame> frames;
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string number, alpha, x, y;
    fields >> number;
    if (number.size() < 2 || number.back() != ':' || number == "No.:") continue;
    ListedFrame frame;
    if (fields >> frame.width >> frame.height >> alpha >> x >> y >> frame.duration) {
      frames.push_back(frame);
    }
  }
  return frames;
}

// The frame durations `webpmux -info` lists, in frame order.
inline std::vector<int> ListedDurations(const std::string& info) {
  std::vector<int> durations;
  for (const ListedFrame& frame : ListedFrames(info)) durations.push_back(frame.duration);
  return durations;
}

}  // namespace test_tools
