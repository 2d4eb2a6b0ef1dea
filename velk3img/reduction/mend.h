// SPDX-License-Identifier: GPL-3.0-or-later
// The mend of a palette where its trial showed a large area worst and the
// palette cannot mix the area's colour (a warm cream sky mixed from greys
// and pale yellow comes out grey): the console colour around the area's
// that brings the mixes nearest to it, by a fifth (or 0.01 where that is
// less), takes the slot the trial used least.
#ifndef VELK3IMG_REDUCTION_MEND_H_
#define VELK3IMG_REDUCTION_MEND_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour_space.h"
#include "firmware/picture_format.h"
#include "reduction/candidates.h"
#include "reduction/histogram.h"

namespace velk::img::reduction {

// The trial rows' elements of one colour of the picture (3 bits a
// channel): the light they want and the light the trial showed, summed,
// and how many they are.
struct ColourArea {
  double want_r = 0, want_g = 0, want_b = 0, got_r = 0, got_g = 0, got_b = 0;
  int count = 0;
};

// What a trial showed on its rows: its elements by their colour (512
// areas, numbered as console colours are), how many elements each palette
// slot showed, and how many elements there were.
struct TrialShown {
  std::vector<ColourArea> areas;
  std::vector<int> slot_use;
  int elements = 0;
};

TrialShown trial_shown(const std::vector<std::uint8_t>& screen, const std::vector<LinearRgb>& light,
                       const Indices& indices, const std::vector<LinearRgb>& palette_light);

// An area the trial showed off: by how much (the eye-weighted distance of
// the mean light shown from the mean wanted, times the area's elements),
// and the light it wants.
struct AreaError {
  float by;
  LinearRgb want;
};

// The areas of at least a hundredth of the elements, the worst first (of
// areas as far off, the first colour first).
std::vector<AreaError> area_errors(const TrialShown& shown);

// The console colour around `want` (one level either way in each channel)
// that, added to `kept`, brings the mixes nearest `want`, by a fifth (or
// 0.01 where that is less) of their distance from it now (`now`); of
// colours as good, the one nearest `want`. -1 when none does.
int newcomer_for(const LinearRgb& want, float now, std::vector<LinearRgb>& kept,
                 const Candidates& all);

// What the whole picture would lose without each colour of a palette
// (console colours): for each, the summed weight of the histogram's
// colours whose nearest it is (by the eye-weighted distance) times how
// much farther their second nearest lies. The trial rows are two fifths
// of the screen and may miss a small area altogether, and a slot the
// trial used little may be one no other colour stands in for (the white
// of thin bright strokes); the histogram sees both.
std::vector<float> slot_worth(const Histogram& histogram, const std::vector<std::uint16_t>& palette,
                              const Candidates& all);

// How far from a palette's mixes (in linear light) an area's colour is
// one the palette cannot mix: 0.01, or a fifth of its brightest channel
// where that is less (but 0.002 at least): a dark green 0.009 from the
// nearest mix, which dithering shows as a flat grey, is one.
float unmixed_from(const LinearRgb& want);

// The colours of a palette (their light) within one level, in every
// channel, of the levels nearest `want`.
std::vector<LinearRgb> neighbours_of(const LinearRgb& want, const std::vector<LinearRgb>& palette,
                                     const Candidates& all);

// The most newcomers one mend brings.
inline constexpr int kMostNewcomers = 3;

// The palette mended where its trial showed large colours worst: of the
// areas of at least a hundredth of the trial rows' elements, from the
// worst down, each that the palette (as mended so far) cannot mix
// (unmixed_from), or can mix only with far colours (its neighbours_of, if
// two or more, cannot mix it), and that a newcomer brings nearer (judged
// with the same colours) gets the newcomer, up to `most_newcomers` of
// them. A newcomer takes the slot worth least of those not yet mended
// (`worth`, by slot, from slot_worth; of slots worth as little, or when
// `worth` is empty, the one the trial used least), or a slot of its own
// if the palette has room. Empty when no area gets one. `screen` and
// `light` are the picture, `indices` the trial's, `palette` the trial's
// palette (console colours) and `palette_light` their light.
std::vector<int> mended(const std::vector<std::uint8_t>& screen,
                        const std::vector<LinearRgb>& light, const Indices& indices,
                        const std::vector<std::uint16_t>& palette,
                        const std::vector<LinearRgb>& palette_light, const Candidates& all,
                        const std::vector<float>& worth = {}, int most_newcomers = kMostNewcomers);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_MEND_H_
