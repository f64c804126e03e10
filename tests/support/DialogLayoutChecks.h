// What a laid-out dialog must satisfy on any screen, for the tests of the
// options dialog's layout natively and under Wine: two controls meet only
// where one is a group box and the other lies inside it, or sits on its top
// edge as the preview's switch and frame navigation do.
#pragma once

#include <string>
#include <vector>

#include "interface/HostInterface.h"

struct PlacedControl {
  int id;
  bool group_box;
  VRect rect;  // the dialog's client coordinates
};

inline std::string DescribeRect(const VRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

inline bool RectInside(const VRect& inner, const VRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

inline bool RectsMeet(const VRect& a, const VRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool MayMeet(const PlacedControl& a, const PlacedControl& b) {
  if (a.group_box == b.group_box) return false;
  const VRect& group = a.group_box ? a.rect : b.rect;
  const VRect& other = a.group_box ? b.rect : a.rect;
  if (RectInside(other, group)) return true;
  return other.left >= group.left && other.right <= group.right && other.top < group.top &&
         other.bottom > group.top && other.bottom <= group.bottom;
}

// The pairs of controls that meet where they may not, one a line; empty when
// there are none.
inline std::string OverlappingControls(const std::vector<PlacedControl>& controls) {
  std::string found;
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const PlacedControl& a = controls[i];
      const PlacedControl& b = controls[j];
      if (RectsMeet(a.rect, b.rect) && !MayMeet(a, b)) {
        found += "controls " + std::to_string(a.id) + " at " + DescribeRect(a.rect) + " and " +
                 std::to_string(b.id) + " at " + DescribeRect(b.rect) + "\n";
      }
    }
  }
  return found;
}
