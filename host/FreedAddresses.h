// The addresses a pool of the host took back, so that a second release of one
// is told apart from a pointer that was never the pool's. A host serves a
// session of any length, so only the most recent ones are kept: an address
// handed out again leaves the list at once, and beyond kKept the oldest go
// (a release that late is still a violation, named as an unknown pointer).
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <set>

class FreedAddresses {
 public:
  void Add(const void* address) {
    if (!addresses_.insert(address).second) return;
    order_.push_back(address);
    if (order_.size() > kKept) {
      addresses_.erase(order_.front());
      order_.pop_front();
    }
  }
  // The address was handed out again. It leaves the order too: left there, it
  // would later push out a release of the same address made after this one.
  void Remove(const void* address) {
    if (addresses_.erase(address) == 0) return;
    order_.erase(std::find(order_.begin(), order_.end(), address));
  }
  bool Contains(const void* address) const { return addresses_.count(address) > 0; }

 private:
  static constexpr size_t kKept = 256;
  std::set<const void*> addresses_;
  std::deque<const void*> order_;  // the addresses above, oldest first
};
