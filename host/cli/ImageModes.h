// The host's colour modes by the names the command-line host uses for them:
// the values of save's --mode, and the mode names of info and document.json.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// The modes a saved document can have.
const std::map<std::string, int16_t>& DocumentModesByName();

// "rgb", "gray", "cmyk", "bitmap", "indexed", "lab", or "mode N" for another.
std::string ImageModeName(int16_t mode);
