// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/stored_orientation.h"

#include <algorithm>
#include <functional>

namespace velk::test {
namespace {

// Builds the stored form of an upright picture by applying the inverse of what its orientation
// asks a viewer to do. Each case of stored_for() combines a mirror and quarter turns, which all go
// through transformed(): it asks a callback where each pixel lands and copies its four channel
// values there.
Pixels transformed(const Pixels& p, bool swap, const std::function<void(int&, int&)>& where) {
  // Copying rgba only gives the buffer its size; the loops then overwrite each pixel.
  Pixels out{swap ? p.height : p.width, swap ? p.width : p.height, p.rgba};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int tx = x, ty = y;
      where(tx, ty);
      std::copy_n(p.at(x, y), 4, out.at(tx, ty));
    }
  }
  return out;
}
Pixels mirrored(const Pixels& p) {
  return transformed(p, false, [w = p.width](int& x, int&) { x = w - 1 - x; });
}
Pixels turned_clockwise(const Pixels& p) {
  return transformed(p, true, [h = p.height](int& x, int& y) {
    // Kept because x is overwritten first. At height 2, (0, 0) lands on (1, 0).
    const int ox = x;
    x = h - 1 - y, y = ox;
  });
}
Pixels turned_anticlockwise(const Pixels& p) {
  return turned_clockwise(turned_clockwise(turned_clockwise(p)));
}

}  // namespace

Pixels stored_for(const Pixels& upright, int orientation) {
  switch (orientation) {
    case 2:
      return mirrored(upright);  // mirror to see it
    case 3:
      return turned_clockwise(turned_clockwise(upright));  // turn half round
    case 4:
      return mirrored(turned_clockwise(turned_clockwise(upright)));  // flip top-bottom
    case 5:
      // The inner call runs first, so the viewer undoes the mirror first.
      return mirrored(turned_clockwise(upright));  // mirror, then a quarter anticlockwise
    case 6:
      return turned_anticlockwise(upright);  // a quarter clockwise
    case 7:
      return mirrored(turned_anticlockwise(upright));  // mirror, then a quarter clockwise
    case 8:
      return turned_clockwise(upright);  // a quarter anticlockwise
    default:
      return upright;
  }
}

}  // namespace velk::test
