// The host's linked lists (the document's layers, a layer's channels), walked
// from their head through `next`, never further than a fixed number of
// entries: a host's list is not trusted to end. Every walk of such a list goes
// through here, so each kind of list has one limit.
#pragma once

#include <cstdint>

#include "interface/FormatLimits.h"
#include "interface/HostInterface.h"

template <typename Entry, int32_t kLimit>
class HostList {
 public:
  class Iterator {
   public:
    Iterator(const Entry* entry, int32_t remaining)
        : entry_(remaining > 0 ? entry : nullptr), remaining_(remaining) {}
    const Entry& operator*() const { return *entry_; }
    Iterator& operator++() {
      entry_ = --remaining_ > 0 ? entry_->next : nullptr;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return entry_ != other.entry_; }

   private:
    const Entry* entry_;
    int32_t remaining_;
  };

  explicit HostList(const Entry* head) : head_(head) {}
  Iterator begin() const { return Iterator(head_, kLimit); }
  Iterator end() const { return Iterator(nullptr, 0); }

 private:
  const Entry* head_;
};

// A channel list is looked at no further than this, whatever its length.
using ChannelList = HostList<ReadChannelDesc, 16>;

// The document's layers, kMaxLayersWalked of them at the most (see
// FormatLimits.h); none without a document descriptor.
using LayerList = HostList<ReadLayerDesc, kMaxLayersWalked>;
inline LayerList DocumentLayers(const FormatRecord* record) {
  return LayerList(record != nullptr && record->documentInfo != nullptr
                       ? record->documentInfo->layersDescriptor
                       : nullptr);
}
