// PNG output of the command-line host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGBA pixels (not premultiplied) as a PNG file. False when the
// file cannot be written.
bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba);
