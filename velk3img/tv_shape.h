// SPDX-License-Identifier: GPL-3.0-or-later
// The shape of the console's picture elements on a television. In the
// 320-element mode the video chip puts out one element per 8 ticks of the
// console's master clock: 53.203424 MHz / 8 = 6.650428 MHz on a 50 Hz
// (625-line) console, 53.693182 MHz / 8 = 6.711648 MHz on a 60 Hz
// (525-line) one. A 4:3 television's own elements would be square at
// 14.75 MHz on 625 lines (PAL and SECAM share the line timing) and at
// 12 3/11 MHz on 525 lines; and each of the console's lines is drawn in
// both fields, so an element is two of the set's interlaced lines tall.
// So an element is 1.109 times as wide as it is tall on a 625-line set and
// 32/35 (0.914) on a 525-line one, and a 320 x 240 picture (the 240-line
// mode runs only on the 50 Hz consoles) shows with the shape 1.48:1, not
// 4:3.
#ifndef VELK3IMG_TV_SHAPE_H_
#define VELK3IMG_TV_SHAPE_H_

namespace velk::img {

// pal: a 625-line set (PAL or SECAM), the generator's own; ntsc: a 525-line
// set; square: square elements, as a computer screen shows the picture.
enum class TvShape { pal, ntsc, square };

// The width of one picture element on the screen over its height.
constexpr double pixel_aspect(TvShape shape) {
  switch (shape) {
    case TvShape::pal:
      return (14.75 / (53.203424 / 8)) / 2;
    case TvShape::ntsc:
      return (12.0 + 3.0 / 11.0) / ((15 * 315.0 / 88.0) / 8) / 2;
    case TvShape::square:
      break;
  }
  return 1.0;
}

}  // namespace velk::img

#endif  // VELK3IMG_TV_SHAPE_H_
