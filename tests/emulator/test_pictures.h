// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the emulator check imports: each on 16 console colours of
// its own, so that velk3img takes it as it is, with detail in every picture
// element and no two tiles alike, so that a picture in the wrong slot, a
// byte out of place, tiles in the wrong order or a palette in the wrong
// slot all change what the screen shows.
#ifndef VELK_TESTS_EMULATOR_TEST_PICTURES_H_
#define VELK_TESTS_EMULATOR_TEST_PICTURES_H_

#include "firmware/palette_word.h"
#include "firmware/picture_format.h"

namespace velk::emulator {

struct TestPicture {
  Indices indices;       // 320 x 240, every index 0 to 15 used
  PaletteWords palette;  // 16 different colours
};

// Test picture number `seed` (1 and up): no two alike.
TestPicture test_picture(int seed);

}  // namespace velk::emulator

#endif  // VELK_TESTS_EMULATOR_TEST_PICTURES_H_
