// SPDX-License-Identifier: GPL-3.0-or-later
// What a camera stores for a scene seen upright, for each EXIF orientation:
// the tag says what to do to the stored picture to see the scene.
#ifndef VELK_TESTS_SUPPORT_STORED_ORIENTATION_H_
#define VELK_TESTS_SUPPORT_STORED_ORIENTATION_H_

#include "support/picture_files.h"

namespace velk::test {

// The stored picture whose orientation `orientation` (1 to 8) shows `upright`.
Pixels stored_for(const Pixels& upright, int orientation);

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_STORED_ORIENTATION_H_
