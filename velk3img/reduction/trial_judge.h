// SPDX-License-Identifier: GPL-3.0-or-later
// How the ways of dithering are judged: each is tried on bands of rows
// across the screen, and the picture and each trial are seen as the eye
// sees them from across a room (lightness blurred a little, colour more)
// and compared by the eye-weighted distance.
#ifndef VELK3IMG_REDUCTION_TRIAL_JUDGE_H_
#define VELK3IMG_REDUCTION_TRIAL_JUDGE_H_

#include <array>
#include <vector>

#include "colour_space.h"
#include "firmware/picture_format.h"
#include "reduction/distance.h"
#include "reduction/screen.h"

namespace velk::img::reduction {

// Where the ways of dithering are tried: eight bands of 12 rows, one in
// the middle of each eighth of the screen (two fifths of it in all).
inline constexpr std::array<Rows, 8> kTrialRows{Rows{9, 21},    Rows{39, 51},   Rows{69, 81},
                                                Rows{99, 111},  Rows{129, 141}, Rows{159, 171},
                                                Rows{189, 201}, Rows{219, 231}};

// How the eye sees the trial rows of a screen (its elements' light) from
// across a room: the lightness of the rows blurred once, and the colour of
// them blurred twice (the eye makes out colour less finely than light and
// dark), for every other element of every other row.
std::vector<LabF> trial_rows_seen(const std::vector<LinearRgb>& light);

// How different the trial rows of `indices` in a palette (its colours'
// light) look from the picture's (`seen`, from trial_rows_seen), summed.
float seen_error(const std::vector<Reference>& seen, const Indices& indices,
                 const std::vector<LinearRgb>& palette_light);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_TRIAL_JUDGE_H_
