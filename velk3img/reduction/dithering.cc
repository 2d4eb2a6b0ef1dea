// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/dithering.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "reduction/nearest.h"

namespace velk::img::reduction {

std::vector<bool> flat_elements(const std::vector<std::uint8_t>& screen) {
  auto rgb = [&](int x, int y) {
    const std::uint8_t* p = &screen[4 * (static_cast<std::size_t>(y) * screen_width + x)];
    return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  };
  std::vector<bool> flat(kPixels);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const std::uint32_t c = rgb(x, y);
      bool same = true;
      for (int dy = -1; dy <= 1 && same; ++dy) {
        for (int dx = -1; dx <= 1 && same; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= screen_width || ny >= screen_height) continue;
          same = rgb(nx, ny) == c;
        }
      }
      flat[static_cast<std::size_t>(y) * screen_width + x] = same;
    }
  }
  return flat;
}

Dithering::Dithering(const std::vector<LinearRgb>& light, const std::vector<bool>& flat, Grid grid,
                     SeenColourCache& seen, std::vector<std::uint16_t> palette_colours,
                     std::vector<LinearRgb> palette_light, std::vector<LabF> palette)
    : light_(light),
      flat_(flat),
      grid_(grid),
      seen_(&seen),
      palette_colours_(std::move(palette_colours)),
      palette_light_(std::move(palette_light)),
      palette_(std::move(palette)),
      nearest_in_(grid.cells(), kUnknown),
      flat_takes_(kPixels, kUnknown) {}

void Dithering::run(Rows rows, Strength strength, Indices* out) {
  const std::size_t w = screen_width;
  std::vector<LinearRgb> here(w + 2), next(w + 2);
  for (int y = rows.first; y < rows.last; ++y) {
    const bool right = y % 2 == 0;
    std::fill(next.begin(), next.end(), LinearRgb{0, 0, 0});
    for (std::size_t step = 0; step < w; ++step) {
      const std::size_t x = right ? step : w - 1 - step;
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      if (flat_[i]) {
        const std::uint8_t k = flat_take(i);
        if (k != kNone) {
          (*out)[i] = k;
          continue;
        }
      }
      const LinearRgb& e = here[x + 1];
      auto carried = [&](float v, float err) {
        return std::clamp(v + std::clamp(err, -strength.cap, strength.cap), 0.0F, 1.0F);
      };
      const LinearRgb want{carried(light_[i].r, e.r), carried(light_[i].g, e.g),
                           carried(light_[i].b, e.b)};
      const std::uint8_t k = nearest_for(want);
      (*out)[i] = k;
      const LinearRgb& got = palette_light_[k];
      const LinearRgb err{want.r - got.r, want.g - got.g, want.b - got.b};
      auto add = [](LinearRgb& to, const LinearRgb& e, float f) {
        to.r += e.r * f, to.g += e.g * f, to.b += e.b * f;
      };
      // Ahead in the row, and below: behind, under and ahead.
      const std::size_t ahead = right ? x + 2 : x, behind = right ? x : x + 2;
      add(here[ahead], err, 7.0F / 16);
      add(next[behind], err, 3.0F / 16);
      add(next[x + 1], err, 5.0F / 16);
      add(next[ahead], err, 1.0F / 16);
    }
    std::swap(here, next);
  }
}

// The nearest palette colour of a wanted colour, looked up in the grid,
// each cell found for its middle when first wanted.
inline std::uint8_t Dithering::nearest_for(const LinearRgb& want) {
  const int steps = grid_.steps;
  auto step_of = [steps](float v) {
    return std::min(steps - 1, static_cast<int>(std::sqrt(v) * static_cast<float>(steps)));
  };
  const int r = step_of(want.r), g = step_of(want.g), b = step_of(want.b);
  const auto side = static_cast<std::size_t>(steps);
  const std::size_t cell =
      (static_cast<std::size_t>(r) * side + static_cast<std::size_t>(g)) * side +
      static_cast<std::size_t>(b);
  std::uint8_t& k = nearest_in_[cell];
  if (k == kUnknown) {
    auto middle = [steps](int q) {
      const float v = (static_cast<float>(q) + 0.5F) / static_cast<float>(steps);
      return v * v;
    };
    const LinearRgb at{middle(r), middle(g), middle(b)};
    SeenColour& seen = seen_->of_cell(cell, at);
    k = nearest_by_ciede2000(seen.reference, palette_, [&](std::size_t slot) {
      return seen.ciede2000_to(palette_colours_[slot], palette_[slot]);
    });
    if (r == 0 && g == 0 && b == 0) k = darkest_cell_pick(at, k);
  }
  return k;
}

// The colour the eye picks for the darkest cell (slot k), or the nearest
// in light when that is far nearer. An area darker than every colour of a
// palette without black pushes the want down to black, and the eye's
// nearest to black may be a mid grey (a vivid dark green is as far off to
// the eye); the error, darker than the grey again, would hold the want at
// black and show the whole area as that grey. The nearest in light, the
// palette's darkest, lets the error mix the area's colour again.
inline std::uint8_t Dithering::darkest_cell_pick(const LinearRgb& at, std::uint8_t k) const {
  // The eye's pick is kept within twice the nearest distance in light, and
  // 0.02 more.
  constexpr float kFarther = 2.0F, kSlack = 0.02F;
  auto apart = [&at](const LinearRgb& c) {
    const float dr = c.r - at.r, dg = c.g - at.g, db = c.b - at.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
  };
  std::size_t nearest = 0;
  float nearest_apart = apart(palette_light_[0]);
  for (std::size_t j = 1; j < palette_light_.size(); ++j) {
    const float d = apart(palette_light_[j]);
    if (d < nearest_apart) nearest_apart = d, nearest = j;
  }
  return apart(palette_light_[k]) > kFarther * nearest_apart + kSlack
             ? static_cast<std::uint8_t>(nearest)
             : k;
}

// What a flat element takes without dithering: the palette colour it is
// close to, or kNone.
inline std::uint8_t Dithering::flat_take(std::size_t i) {
  // A flat element within this distance (squared) of a palette colour takes it.
  constexpr float kFlatSnap2 = 3.0F * 3.0F;
  std::uint8_t& k = flat_takes_[i];
  if (k == kUnknown) {
    // Flat elements come in runs of one colour.
    const LinearRgb& c = light_[i];
    if (last_flat_take_ != kUnknown && c.r == last_flat_.r && c.g == last_flat_.g &&
        c.b == last_flat_.b) {
      k = last_flat_take_;
    } else {
      const Reference& p = seen_->of_element(i).reference;
      const std::uint8_t nearest = nearest_of(p, palette_);
      k = eye_distance2(p, palette_[nearest]) <= kFlatSnap2 ? nearest : kNone;
      last_flat_ = c, last_flat_take_ = k;
    }
  }
  return k;
}

}  // namespace velk::img::reduction
