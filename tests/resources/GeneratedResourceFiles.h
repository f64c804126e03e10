// The property lists and terminologies that the build generated for each
// processor (LUMIVANE_RESOURCE_DATA_DIR is set by the build).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// `processor` is "x64" or "arm64"; `resource` "PIPL" or "AETE". Empty when
// the file cannot be read.
inline std::vector<uint8_t> ReadGeneratedResource(const std::string& processor,
                                                  const std::string& resource) {
  std::ifstream in(
      std::string(LUMIVANE_RESOURCE_DATA_DIR) + "/" + processor + "/Lumivane" + resource + ".bin",
      std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
