// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/dithering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "reduction/nearest.h"

namespace velk::img::reduction {
namespace {

// The share of the gap between neighbouring levels the error may reach in
// a smooth part of the picture (Strength).
constexpr float kGapShare = 0.5F;

// How far below black the wanted light of a channel may go, as a share of
// the light of the palette's darkest level above black in it (Dithering's
// below_black_).
constexpr float kDebtShare = 0.5F;

}  // namespace

std::vector<std::uint8_t> element_marks(const std::vector<std::uint32_t>& colours,
                                        const std::vector<LinearRgb>& light,
                                        const std::vector<bool>& flat) {
  constexpr float kNear = 0.01F;  // in light, for kSmooth
  constexpr auto w = static_cast<std::size_t>(screen_width);
  constexpr auto h = static_cast<std::size_t>(screen_height);
  auto near = [&light](std::size_t i, std::size_t j) {
    const LinearRgb& l = light[i];
    const LinearRgb& n = light[j];
    return std::abs(n.r - l.r) <= kNear && std::abs(n.g - l.g) <= kNear &&
           std::abs(n.b - l.b) <= kNear;
  };
  // Beside a flat area of its colour: marked from each flat element out to
  // its eight neighbours of its colour (flat elements are few in a
  // photograph, and all of a drawing's are inside areas).
  std::vector<std::uint8_t> beside(kPixels);
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t y0 = y == 0 ? 0 : y - 1, y1 = y + 1 == h ? y : y + 1;
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t i = y * w + x;
      if (!flat[i]) continue;
      const std::size_t x0 = x == 0 ? 0 : x - 1, x1 = x + 1 == w ? x : x + 1;
      const std::uint32_t c = colours[i];
      for (std::size_t ny = y0; ny <= y1; ++ny) {
        for (std::size_t nx = x0; nx <= x1; ++nx) {
          const std::size_t j = ny * w + nx;
          if (colours[j] == c) beside[j] = 1;
        }
      }
    }
  }
  std::vector<std::uint8_t> marks(kPixels);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t i = y * w + x;
      const bool smooth = (x == 0 || near(i, i - 1)) && (x + 1 == w || near(i, i + 1)) &&
                          (y == 0 || near(i, i - w)) && (y + 1 == h || near(i, i + w));
      marks[i] = static_cast<std::uint8_t>((beside[i] != 0 && !flat[i] ? kOnBorder : 0) |
                                           (smooth ? kSmooth : 0) | (flat[i] ? kFlat : 0));
    }
  }
  return marks;
}

Dithering::Dithering(const std::vector<LinearRgb>& light, const std::vector<std::uint8_t>& marks,
                     Grid grid, SeenColourCache& seen, std::vector<std::uint16_t> palette_colours,
                     std::vector<LinearRgb> palette_light, std::vector<LabF> palette)
    : light_(light),
      marks_(marks),
      grid_(grid),
      seen_(&seen),
      palette_colours_(std::move(palette_colours)),
      palette_light_(std::move(palette_light)),
      palette_(std::move(palette)),
      columns_(palette_),
      nearest_in_(grid.cells(), kUnknown) {
  for (std::size_t k = 0; k < palette_light_.size(); ++k) {
    const std::uint16_t colour = palette_colours_[k];
    const LinearRgb& c = palette_light_[k];
    levels_[0].push_back({c.r, colour >> 6 & 7});
    levels_[1].push_back({c.g, colour >> 3 & 7});
    levels_[2].push_back({c.b, colour & 7});
  }
  for (std::vector<Level>& levels : levels_) {
    std::sort(levels.begin(), levels.end(),
              [](const Level& a, const Level& b) { return a.step < b.step; });
    levels.erase(std::unique(levels.begin(), levels.end(),
                             [](const Level& a, const Level& b) { return a.step == b.step; }),
                 levels.end());
  }
  for (std::size_t c = 0; c < 3; ++c) {
    const std::vector<Level>& levels = levels_[c];
    const auto lit =
        std::find_if(levels.begin(), levels.end(), [](const Level& l) { return l.step > 0; });
    below_black_[c] = lit == levels.end() ? 0.0F : -kDebtShare * lit->light;
  }
}

// One band being dithered: its rows, the row it is at and which way
// that row goes, the error carried along that row (`here`) and into the
// one below (`next`), each with an element's room on either side, and the
// runs of flat and border colours it met.
struct Dithering::Band {
  Rows rows;
  int y = 0;
  bool shown = false, right = true;
  std::size_t row = 0;  // the index of the row's first element
  std::vector<LinearRgb> here, next;
  RunMemo flat_run, border_run;
  // What look_ahead found of the element at hand: where it is along the
  // row and on the screen, whether dithering decides it, and then its
  // want and cell.
  std::size_t x = 0, i = 0;
  bool ahead = false;
  LinearRgb want{};
  std::size_t cell = 0;
};

void Dithering::run(std::span<const Rows> bands, Strength strength, Indices* out) {
  const std::size_t w = screen_width;
  // On the whole screen, two rows before the first are the first once
  // more, dithered and shown nowhere, so that the first row takes error
  // from above as every other does (without them, the first row of a
  // gradient bands: seven sixteenths of the error is all it carries
  // along). The trial rows start afresh, as they did when the judge's
  // choices were weighed.
  std::vector<Band> state(bands.size());
  int longest = 0;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const int priming_rows = bands[b].first == 0 ? 2 : 0;
    state[b].rows = bands[b];
    state[b].y = bands[b].first - priming_rows;
    state[b].here.assign(w + 2, LinearRgb{0, 0, 0});
    state[b].next.resize(w + 2);
    longest = std::max(longest, bands[b].last - state[b].y);
  }
  for (int r = 0; r < longest; ++r) {
    std::size_t active = 0;
    for (Band& band : state) {
      if (band.y >= band.rows.last) continue;
      band.shown = band.y >= band.rows.first;
      band.row = static_cast<std::size_t>(band.shown ? band.y : band.rows.first) * w;
      band.right = (band.y + 2) % 2 == 0;
      std::fill(band.next.begin(), band.next.end(), LinearRgb{0, 0, 0});
      // The bands still going come first.
      std::swap(band, state[active++]);
    }
    // Each step looks ahead in every band before it dithers any: what a
    // band's element wants, and so the cell it is looked up in, is known
    // from the error of the band's element before it alone, and the seen
    // colours of cells new to this palette are then fetched from memory
    // for all the bands at once, not one after another.
    for (std::size_t step = 0; step < w; ++step) {
      for (std::size_t b = 0; b < active; ++b) look_ahead(state[b], step, strength);
      for (std::size_t b = 0; b < active; ++b) dither_element(state[b], strength, out);
    }
    for (std::size_t b = 0; b < active; ++b) {
      std::swap(state[b].here, state[b].next);
      ++state[b].y;
    }
  }
}

// What the element at x in the band's row (index i, with its marks)
// wants: its light, with the error carried into it.
inline LinearRgb Dithering::want_at(const Band& band, std::size_t x, std::size_t i,
                                    std::uint8_t mark, Strength strength) const {
  const LinearRgb& e = band.here[x + 1];
  const LinearRgb& source = light_[i];
  const bool smooth = (mark & kSmooth) != 0;
  auto carried = [&](float v, float err, std::size_t channel) {
    const std::vector<Level>& levels = levels_[channel];
    float cap = strength.cap;
    if (smooth && std::abs(err) > cap) cap = std::max(cap, kGapShare * gap_around(levels, v));
    return std::clamp(v + std::clamp(err, -cap, cap), below_black_[channel], 1.0F);
  };
  // The want may go below black, by up to half a dot of the palette's
  // darkest level above black: such a dot in a near-black area leaves
  // a debt that the black elements after it pay back, and only so does
  // each channel get its share of such dots (with the debt dropped, a
  // faint olive glow on black took half as much blue again as its own,
  // and showed as a grey haze). With no bound, the dark green of a
  // photograph lost some of its hue. Beyond full light the surplus is
  // dropped (kept, the bench's light pictures came out worse).
  return {carried(source.r, e.r, 0), carried(source.g, e.g, 1), carried(source.b, e.b, 2)};
}

// The element `step` along the band's row, looked at before it is
// dithered: when dithering decides it (it is not flat, nor on a border),
// its want and cell, and the cell's seen colour fetched if this palette
// has not looked the cell up yet.
inline void Dithering::look_ahead(Band& band, std::size_t step, Strength strength) {
  const std::size_t w = screen_width;
  band.x = band.right ? step : w - 1 - step;
  band.i = band.row + band.x;
  const std::uint8_t mark = marks_[band.i];
  band.ahead = (mark & (kFlat | kOnBorder)) == 0;
  if (!band.ahead) return;
  band.want = want_at(band, band.x, band.i, mark, strength);
  band.cell = cell_of(band.want);
  if (nearest_in_[band.cell] == kUnknown) seen_->fetch_cell(band.cell);
}

// The element at hand in the band's row, after look_ahead.
inline void Dithering::dither_element(Band& band, Strength strength, Indices* out) {
  const std::size_t x = band.x, i = band.i;
  LinearRgb want = band.want;
  std::size_t cell = band.cell;
  if (!band.ahead) {
    const std::uint8_t mark = marks_[i];
    const std::uint8_t k =
        (mark & kFlat) != 0 ? flat_take(i, band.flat_run) : border_take(i, band.border_run);
    if (k != kNone) {
      if (band.shown) (*out)[i] = k;
      return;
    }
    want = want_at(band, x, i, mark, strength);
    cell = cell_of(want);
  }
  const std::uint8_t k = nearest_in(cell);
  if (band.shown) (*out)[i] = k;
  const LinearRgb& got = palette_light_[k];
  const LinearRgb err{want.r - got.r, want.g - got.g, want.b - got.b};
  auto add = [](LinearRgb& to, const LinearRgb& e, float f) {
    to.r += e.r * f, to.g += e.g * f, to.b += e.b * f;
  };
  // Ahead in the row, and below: behind, under and ahead.
  const std::size_t ahead = band.right ? x + 2 : x, behind = band.right ? x : x + 2;
  add(band.here[ahead], err, 7.0F / 16);
  add(band.next[behind], err, 3.0F / 16);
  add(band.next[x + 1], err, 5.0F / 16);
  add(band.next[ahead], err, 1.0F / 16);
}

std::vector<bool> Dithering::undithered() const {
  std::vector<bool> out(kPixels);
  if (flat_takes_.empty()) return out;
  for (std::size_t i = 0; i < kPixels; ++i)
    out[i] = flat_takes_[i] != kUnknown && flat_takes_[i] != kNone;
  return out;
}

// The gap in light between the palette's levels of one channel on either
// side of v when they are neighbouring levels of the console's, else 0 (a
// palette that leaves a level out mixes across it from farther off).
inline float Dithering::gap_around(const std::vector<Level>& levels, float v) {
  const auto above = std::lower_bound(levels.begin(), levels.end(), v,
                                      [](const Level& l, float x) { return l.light < x; });
  if (above == levels.begin() || above == levels.end()) return 0;
  const Level& below = *(above - 1);
  return above->step == below.step + 1 ? above->light - below.light : 0;
}

// The cell of the grid a wanted colour is looked up in; the lookup takes
// the want within the cube.
inline std::size_t Dithering::cell_of(const LinearRgb& want) const {
  const int steps = grid_.steps;
  auto step_of = [steps](float v) {
    return static_cast<std::size_t>(std::min(
        steps - 1, static_cast<int>(std::sqrt(std::max(v, 0.0F)) * static_cast<float>(steps))));
  };
  const auto side = static_cast<std::size_t>(steps);
  return (step_of(want.r) * side + step_of(want.g)) * side + step_of(want.b);
}

// The nearest palette colour of a cell's colours, each cell found for its
// middle when first wanted.
inline std::uint8_t Dithering::nearest_in(std::size_t cell) {
  std::uint8_t& k = nearest_in_[cell];
  if (k == kUnknown) {
    const auto side = static_cast<std::size_t>(grid_.steps);
    const std::size_t r = cell / (side * side), g = cell / side % side, b = cell % side;
    auto middle = [side](std::size_t q) {
      const float v = (static_cast<float>(q) + 0.5F) / static_cast<float>(side);
      return v * v;
    };
    const LinearRgb at{middle(r), middle(g), middle(b)};
    SeenColour& seen = seen_->of_cell(cell, at);
    k = nearest_by_ciede2000(seen.reference, columns_, [&](std::size_t slot) {
      return seen.ciede2000_to(palette_colours_[slot], palette_[slot]);
    });
    if (cell == 0) k = darkest_cell_pick(at, k);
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
inline std::uint8_t Dithering::flat_take(std::size_t i, RunMemo& run) {
  // A flat element within this distance (squared) of a palette colour takes it.
  constexpr float kFlatSnap2 = 3.0F * 3.0F;
  if (flat_takes_.empty()) flat_takes_.assign(kPixels, kUnknown);
  std::uint8_t& k = flat_takes_[i];
  if (k == kUnknown) {
    k = run.take(light_[i], [&] {
      const Reference& p = seen_->of_element(i).reference;
      const std::uint8_t nearest = nearest_of(p, columns_);
      return eye_distance2(p, palette_[nearest]) <= kFlatSnap2 ? nearest : kNone;
    });
  }
  return k;
}

// What an element on the border of a flat area takes without dithering:
// the palette colour it shows exactly, or kNone. Such an element lies
// beside an edge, whose far side would push its error into it: a
// picture's black bars would take grey dots along the picture.
inline std::uint8_t Dithering::border_take(std::size_t i, RunMemo& run) {
  if (flat_takes_.empty()) flat_takes_.assign(kPixels, kUnknown);
  std::uint8_t& k = flat_takes_[i];
  if (k == kUnknown) {
    const LinearRgb& c = light_[i];
    k = run.take(c, [&] {
      for (std::size_t j = 0; j < palette_light_.size(); ++j) {
        const LinearRgb& p = palette_light_[j];
        if (p.r == c.r && p.g == c.g && p.b == c.b) return static_cast<std::uint8_t>(j);
      }
      return kNone;
    });
  }
  return k;
}

}  // namespace velk::img::reduction
