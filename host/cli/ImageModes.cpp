/*
 * Translates between the host's mode numbers and the names shown to users. Three modes can be
 * looked up by name, six have a name to print, and any other value prints as its number.
 */
#include "host/cli/ImageModes.h"

#include "interface/HostInterface.h"

const std::map<std::string, int16_t>& DocumentModesByName() {
  static const std::map<std::string, int16_t> modes = {
      {"rgb", plugInModeRGBColor}, {"gray", plugInModeGrayScale}, {"cmyk", plugInModeCMYKColor}};
  return modes;
}

std::string ImageModeName(int16_t mode) {
  switch (mode) {
    case plugInModeBitmap:
      return "bitmap";
    case plugInModeGrayScale:
      return "gray";
    case plugInModeIndexedColor:
      return "indexed";
    case plugInModeRGBColor:
      return "rgb";
    case plugInModeCMYKColor:
      return "cmyk";
    case plugInModeLabColor:
      return "lab";
    default:
      return "mode " + std::to_string(mode);
  }
}
