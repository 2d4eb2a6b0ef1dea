// SPDX-License-Identifier: GPL-3.0-or-later
// Lengths on the television's screen and lengths in picture elements. A
// length on the screen is measured in lines: the height of one of the
// console's lines is one unit, and an element is pixel_aspect(shape) units
// wide (tv_shape.h). A shape drawn in screen units comes out as drawn on
// that set: a square of 20 units is 20 lines tall and 20 / 1.109 = 18
// elements wide on a 625-line set.
#ifndef VELK3IMG_SCREEN_GEOMETRY_H_
#define VELK3IMG_SCREEN_GEOMETRY_H_

#include <vector>

#include "tv_shape.h"

namespace velk::img {

// How many elements span `units` of the screen's width.
constexpr double elements_across(double units, TvShape shape) {
  return units / pixel_aspect(shape);
}

// The places of a row of lines `spacing` apart (in elements, or in lines)
// about the element `centre`, within 0 to extent - 1, from the lowest up:
// centre, centre ± spacing, centre ± 2 spacing ... each rounded to the
// nearest element, the same distance on either side.
std::vector<int> lines_about(int centre, double spacing, int extent);

}  // namespace velk::img

#endif  // VELK3IMG_SCREEN_GEOMETRY_H_
