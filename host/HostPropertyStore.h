// The document properties the plug-in reads and sets (EXIF, XMP), by key.
// Only complex (handle) values are kept; the host's signature is '8BIM'.
#pragma once

#include <map>
#include <string>

#include "interface/HostInterface.h"

class HostPropertyStore {
 public:
  void Set(FourCharCode key, std::string bytes) { values_[key] = std::move(bytes); }
  void Erase(FourCharCode key) { values_.erase(key); }
  const std::string* Find(FourCharCode key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
  }

 private:
  std::map<FourCharCode, std::string> values_;
};
