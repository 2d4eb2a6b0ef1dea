// SPDX-License-Identifier: GPL-3.0-or-later
// The eye-weighted distance the colour reduction compares colours by:
// CIEDE2000's weights (lightness weighted less towards black and white,
// chroma and hue less where colours are vivid, the a* axis stretched near
// grey) taken at the picture's colour, without its blue rotation term. It
// costs a few multiplications where CIEDE2000 costs trigonometry.
#ifndef VELK3IMG_REDUCTION_DISTANCE_H_
#define VELK3IMG_REDUCTION_DISTANCE_H_

#include <algorithm>
#include <cmath>

#include "colour_space.h"

namespace velk::img::reduction {

// A picture colour, made ready to be compared with many others.
struct Reference {
  LabF lab;
  float stretch;  // a* is multiplied by this before chroma and hue are taken
  float chroma;   // of the stretched colour
  float inv_sl2, inv_sc2, inv_sh2;
};

inline Reference reference_of(const LabF& lab) {
  const float c = std::sqrt(lab.a * lab.a + lab.b * lab.b);
  const float c2 = c * c, c7 = c2 * c2 * c2 * c;
  const float stretch = 1.5F - 0.5F * std::sqrt(c7 / (c7 + 6103515625.0F));  // 25^7
  const float a = lab.a * stretch;
  const float chroma = std::sqrt(a * a + lab.b * lab.b);
  const float l50 = (lab.l - 50) * (lab.l - 50);
  const float sl = 1 + 0.015F * l50 / std::sqrt(20 + l50);
  const float sc = 1 + 0.045F * chroma, sh = 1 + 0.015F * chroma;
  return {lab, stretch, chroma, 1 / (sl * sl), 1 / (sc * sc), 1 / (sh * sh)};
}

// The one formula of the eye-weighted distance (squared) from p to q; the
// loops that reckon many distances at once call it on one side's colours
// kept one quantity to an array, so all give the same bits.
inline float eye_distance2(const Reference& p, const LabF& q) {
  const float dl = p.lab.l - q.l;
  const float qa = q.a * p.stretch;
  const float da = p.lab.a * p.stretch - qa, db = p.lab.b - q.b;
  const float dc = p.chroma - std::sqrt(qa * qa + q.b * q.b);
  const float dh2 = std::max(0.0F, da * da + db * db - dc * dc);
  return dl * dl * p.inv_sl2 + dc * dc * p.inv_sc2 + dh2 * p.inv_sh2;
}

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_DISTANCE_H_
