/*
 * Turns the raw bytes of a property list into PluginProperty values and decides from them whether
 * the module may be called. CheckFormatPropertyList parses first, then looks up one property after
 * another and returns the first reason to refuse. Numbers are read byte by byte as little-endian,
 * so neither alignment nor the processor's byte order matters.
 */
#include "host/PropertyList.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr FourCharCode kVendor = MakeFourCC("8BIM");
constexpr FourCharCode kKind = MakeFourCC("kind");
constexpr FourCharCode kFormatModule = MakeFourCC("8BIF");
constexpr FourCharCode kFormatFlags = MakeFourCC("fmtf");
constexpr char kEntryPoint[] = "PluginMain";
constexpr char kExtension[] = "WEBP";
// Format flags, the first flag in the high bit of the first byte.
constexpr uint8_t kCanRead = 0x20;
// Counted down from 0x80, reading is the third flag and writing the fourth.
constexpr uint8_t kCanWrite = 0x10;

// The lowest byte comes first, so a code stored as the bytes "dnik" is read as 'kind'.
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string CodeText(FourCharCode code) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) text += char((code >> shift) & 0xFF);
  return text + "'";
}

// The first match wins, and a property of another vendor is passed over even when its key fits.
// The pointer leads into the vector and holds only while that is unchanged.
const PluginProperty* Find(const std::vector<PluginProperty>& properties, FourCharCode key) {
  auto found = std::find_if(properties.begin(), properties.end(), [key](const PluginProperty& p) {
    return p.vendor == kVendor && p.key == key;
  });
  return found == properties.end() ? nullptr : &*found;
}

// An extension list holds four-character extensions in reading order.
bool ListsExtension(const PluginProperty& property) {
  // Steps by whole extensions, so "AWEBPBCD" does not match: its entries are "AWEB" and "PBCD". A
  // tail shorter than four bytes is ignored.
  for (size_t at = 0; at + 4 <= property.data.size(); at += 4) {
    if (std::memcmp(property.data.data() + at, kExtension, 4) == 0) return true;
  }
  return false;
}

}  // namespace

bool ParsePropertyList(const uint8_t* bytes, size_t size, std::vector<PluginProperty>* properties,
                       std::string* error) {
  properties->clear();
  constexpr size_t kHeaderSize = 10;
  constexpr size_t kPropertyHeaderSize = 16;
  if (bytes == nullptr || size < kHeaderSize) {
    *error = "property list shorter than its header";
    return false;
  }
  // The ten header bytes are a 16-bit version, a 32-bit field that must be zero and a 32-bit
  // count.
  const uint16_t version = uint16_t(bytes[0] | bytes[1] << 8);
  if (version != 1 || Read32(bytes + 2) != 0) {
    *error = "property list of an unknown version";
    return false;
  }
  const uint32_t count = Read32(bytes + 6);
  size_t at = kHeaderSize;
  for (uint32_t index = 0; index < count; ++index) {
    // `at` never passes `size`, so the subtraction cannot wrap. A huge count simply fails here
    // once the bytes run out.
    if (size - at < kPropertyHeaderSize) {
      *error = "property " + std::to_string(index + 1) + " runs past the end of the list";
      return false;
    }
    PluginProperty property{Read32(bytes + at), Read32(bytes + at + 4), Read32(bytes + at + 8), {}};
    const uint64_t length = Read32(bytes + at + 12);
    // Rounds up to a multiple of 4: a length of 5 takes 8 bytes, a length of 4 takes 4. In 64 bits
    // even the largest 32-bit length cannot wrap.
    const uint64_t padded = (length + 3) / 4 * 4;
    at += kPropertyHeaderSize;
    if (padded > size - at) {
      *error = "property " + std::to_string(index + 1) + " " + CodeText(property.key) +
               " runs past the end of the list";
      return false;
    }
    property.data.assign(bytes + at, bytes + at + length);
    at += size_t(padded);
    properties->push_back(std::move(property));
  }
  if (at != size) {
    *error = "bytes follow the last of the " + std::to_string(count) + " properties";
    return false;
  }
  return true;
}

std::string CheckFormatPropertyList(const uint8_t* bytes, size_t size,
                                    FourCharCode entry_point_key) {
  std::vector<PluginProperty> properties;
  std::string error;
  if (!ParsePropertyList(bytes, size, &properties, &error)) return error;

  const PluginProperty* kind = Find(properties, kKind);
  if (kind == nullptr || kind->data.size() != 4 || Read32(kind->data.data()) != kFormatModule) {
    return "the module is not a file-format module (kind '8BIF')";
  }

  const PluginProperty* entry = Find(properties, entry_point_key);
  if (entry == nullptr) return "no entry point for this processor " + CodeText(entry_point_key);
  const auto& name = entry->data;
  // The terminator must be found first, since strcmp would otherwise read past the end of the
  // data.
  if (std::find(name.begin(), name.end(), 0) == name.end() ||
      std::strcmp(reinterpret_cast<const char*>(name.data()), kEntryPoint) != 0) {
    return "the entry point " + CodeText(entry_point_key) + " does not name PluginMain";
  }

  for (FourCharCode code : {MakeFourCC("RdEx"), MakeFourCC("WrEx"), MakeFourCC("fftE")}) {
    const PluginProperty* extensions = Find(properties, code);
    if (extensions == nullptr || !ListsExtension(*extensions)) {
      return "the extension list " + CodeText(code) + " does not offer \"WEBP\"";
    }
  }

  const PluginProperty* flags = Find(properties, kFormatFlags);
  if (flags == nullptr || flags->data.empty() || (flags->data[0] & kCanRead) == 0 ||
      (flags->data[0] & kCanWrite) == 0) {
    return "the format flags 'fmtf' do not allow reading and writing";
  }
  return "";
}

FourCharCode HostEntryPointKey() {
#if defined(__aarch64__) || defined(_M_ARM64)
  return MakeFourCC("wa64");
#else
  return MakeFourCC("8664");
#endif
}
