// SPDX-License-Identifier: GPL-3.0-or-later
// How the 16 colours are chosen and the picture mapped to them.
//
// Colours are compared with an eye-weighted distance: CIEDE2000's weights
// (lightness weighted less towards black and white, chroma and hue less
// where colours are vivid, the a* axis stretched near grey) taken at the
// picture's colour, without its blue rotation term. It costs a few
// multiplications where CIEDE2000 costs trigonometry.
//
// The palette: the picture's colours are gathered in a histogram (5 bits a
// channel, or 4 for a picture of very many colours, each cell keeping its
// mean colour; in a picture of many colours, those of only a few elements
// left out), the console colours near any of them are the candidates,
// and 16 of them are chosen to minimise the summed distance of every
// picture element to its nearest palette colour: greedily one after
// another, then by swapping each slot for the best candidate while that
// lowers the sum.
//
// When too few colours are anyone's nearest (gradients, dark pictures), the
// remaining slots go to colours near the picture's colours moved a little
// each way, which dithering mixes. Dithered, a second palette is chosen for
// the picture's colours (3 bits a channel) moved a little each way, which
// brackets large areas (a near-black background, a sky) with colours to mix
// them from, and a third for them made more vivid, lighter and darker,
// which reaches the vivid edges of the picture's colours (a palette of
// the colours nearest to the picture's lies inside them, and dithering
// cannot mix what lies outside); a fourth is the third's colours swapped
// (one level at a time) for the same colours with the vivid ones weighing
// more.
//
// Without dithering, each element takes the palette colour nearest by
// CIEDE2000 itself (colour_difference.h) of the few nearest by the
// eye-weighted distance.
//
// Dithering: Floyd-Steinberg error diffusion in linear light, in serpentine
// order, the error carried into an element capped. A flat area (an element
// whose eight neighbours have its colour) whose colour the palette holds
// closely takes that colour and passes no error on, so drawings and text
// stay clean where they are flat. The palette colour a wanted colour takes
// is the nearest by CIEDE2000 (as without dithering), looked up in a grid
// over linear light (32 steps a channel, spaced by the square root; 64
// for a picture of few colours), each cell found once for its middle:
// neighbouring elements mostly want colours in the same few cells, and
// the grid's table (32 KiB at 32 steps) stays in the processor's nearest
// cache. Each
// look-up keeps its CIEDE2000 from the last few console colours for the
// next palette tried. How the eye sees each cell's middle and
// each flat element is reckoned once for all the ditherings tried.
//
// Which palette, and how strongly to dither: the four palettes are
// dithered on bands of rows across the screen, and the best one again with
// the error capped higher; the picture and each trial are seen as the eye
// sees them from across a room (lightness blurred a little, colour more)
// and compared. Then the best palette is mended once, where it showed a
// large area worst and cannot mix its colour (a warm cream sky mixed from
// greys and pale yellow comes out grey): the console colour around it that
// brings the mixes nearest to it (by a fifth, or 0.01 where less) takes the slot the
// trial used least, and the mended palette is tried as well. The closest
// dithers the whole screen.
#include "colour_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <queue>
#include <unordered_map>

#include "colour_difference.h"
#include "colour_space.h"
#include "palette_mixes.h"

namespace velk::img {
namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(screen_width) * screen_height;

// A picture colour, made ready to be compared with many others.
struct Reference {
  LabF lab;
  float stretch;  // a* is multiplied by this before chroma and hue are taken
  float chroma;   // of the stretched colour
  float inv_sl2, inv_sc2, inv_sh2;
};

Reference reference_of(const LabF& lab) {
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

LinearRgb linear_of(const std::uint8_t* rgb) {
  return {srgb_to_linear(rgb[0]), srgb_to_linear(rgb[1]), srgb_to_linear(rgb[2])};
}

// The 512 console colours as the viewer sees them.
struct Candidates {
  std::array<LinearRgb, 512> linear{};
  std::array<LabF, 512> lab{};
  std::array<float, 8> level_light{};
};

Candidates candidates_for(Levels levels) {
  Candidates out;
  for (int k = 0; k < 8; ++k) out.level_light[k] = srgb_to_linear(level_value(k, levels));
  for (int r = 0; r < 8; ++r) {
    for (int g = 0; g < 8; ++g) {
      for (int b = 0; b < 8; ++b) {
        const int c = r << 6 | g << 3 | b;
        out.linear[c] = {out.level_light[r], out.level_light[g], out.level_light[b]};
        out.lab[c] = linear_to_lab(out.linear[c]);
      }
    }
  }
  return out;
}

std::uint16_t candidate_word(int c) { return levels_to_word(c >> 6, c >> 3 & 7, c & 7); }

int nearest_level_of_light(const std::array<float, 8>& light, float v) {
  int best = 0;
  for (int k = 1; k < 8; ++k) {
    if (std::abs(light[k] - v) < std::abs(light[best] - v)) best = k;
  }
  return best;
}

// The palette word of a colour that lies on the console's grid, drawn in
// either levels (a channel may be off by the rounding of a resize or an
// editor), or nullopt.
std::optional<std::uint16_t> word_on_grid(const std::uint8_t* p, Levels levels) {
  constexpr int kSlack = 2;
  for (const Levels drawn : {levels, levels == Levels::even ? Levels::measured : Levels::even}) {
    const Rgb rgb{p[0], p[1], p[2]};
    const std::uint16_t word = rgb_to_word(rgb, drawn);
    const Rgb on = word_to_rgb(word, drawn);
    if (std::abs(on.r - rgb.r) <= kSlack && std::abs(on.g - rgb.g) <= kSlack &&
        std::abs(on.b - rgb.b) <= kSlack) {
      return word;
    }
  }
  return std::nullopt;
}

// A screen of at most 16 colours, all on the console's grid, as it is.
bool take_grid_colours(const std::vector<std::uint8_t>& screen, Levels levels, Converted* out) {
  std::unordered_map<std::uint32_t, std::uint8_t> slot_of;
  int used = 0;
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = &screen[4 * i];
    const std::uint32_t key = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    auto it = slot_of.find(key);
    if (it == slot_of.end()) {
      const std::optional<std::uint16_t> word = word_on_grid(p, levels);
      if (!word) return false;
      int slot = 0;
      while (slot < used && out->palette[slot] != *word) ++slot;
      if (slot == used) {
        if (used == 16) return false;
        out->palette[used++] = *word;
      }
      it = slot_of.emplace(key, static_cast<std::uint8_t>(slot)).first;
    }
    out->indices[i] = it->second;
  }
  return true;
}

// The picture's colours, a few bits a channel, each cell with its weight and
// mean colour.
struct Histogram {
  std::vector<Reference> colours;
  std::vector<float> weight;
};

// The sums of the picture's colours in linear light in the cells of a
// grid of `bits` bits a channel.
struct ColourCells {
  struct Cell {
    double r = 0, g = 0, b = 0;
    std::uint32_t count = 0;
  };
  int bits;
  std::vector<Cell> cells;
};

ColourCells colour_cells(const std::vector<LinearRgb>& light,
                         const std::vector<std::uint8_t>& screen, int bits) {
  ColourCells out{bits, std::vector<ColourCells::Cell>(std::size_t{1} << (3 * bits))};
  const int drop = 8 - bits;
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = &screen[4 * i];
    ColourCells::Cell& cell = out.cells[static_cast<std::size_t>(
        (p[0] >> drop) << (2 * bits) | (p[1] >> drop) << bits | p[2] >> drop)];
    cell.r += light[i].r, cell.g += light[i].g, cell.b += light[i].b, ++cell.count;
  }
  return out;
}

// The cells with one bit a channel fewer, each the sum of eight.
ColourCells coarser(const ColourCells& fine) {
  const int bits = fine.bits - 1;
  ColourCells out{bits, std::vector<ColourCells::Cell>(std::size_t{1} << (3 * bits))};
  const std::size_t side = std::size_t{1} << fine.bits;
  for (std::size_t c = 0; c < fine.cells.size(); ++c) {
    const std::size_t r = c / (side * side), g = c / side % side, b = c % side;
    ColourCells::Cell& to = out.cells[(r >> 1) << (2 * bits) | (g >> 1) << bits | b >> 1];
    const ColourCells::Cell& from = fine.cells[c];
    to.r += from.r, to.g += from.g, to.b += from.b, to.count += from.count;
  }
  return out;
}

std::size_t cells_used(const ColourCells& cells) {
  return static_cast<std::size_t>(
      std::count_if(cells.cells.begin(), cells.cells.end(),
                    [](const ColourCells::Cell& c) { return c.count > 0; }));
}

// The histogram of the cells of at least `least` (at least 1) elements.
Histogram histogram_of(const ColourCells& cells, std::uint32_t least) {
  Histogram out;
  for (const ColourCells::Cell& cell : cells.cells) {
    if (cell.count < least) continue;
    const double n = cell.count;
    out.colours.push_back(
        reference_of(linear_to_lab({static_cast<float>(cell.r / n), static_cast<float>(cell.g / n),
                                    static_cast<float>(cell.b / n)})));
    out.weight.push_back(static_cast<float>(n));
  }
  return out;
}

// The histogram with, beside each colour, six colours a few units away
// along L*, a* and b*, each of a sixth of its weight.
Histogram spread_out(const Histogram& histogram) {
  constexpr float kStep = 15.0F;
  Histogram out = histogram;
  for (std::size_t b = 0; b < histogram.colours.size(); ++b) {
    const LabF& c = histogram.colours[b].lab;
    for (const LabF& d : {LabF{kStep, 0, 0}, LabF{-kStep, 0, 0}, LabF{0, kStep, 0},
                          LabF{0, -kStep, 0}, LabF{0, 0, kStep}, LabF{0, 0, -kStep}}) {
      out.colours.push_back(reference_of({c.l + d.l, c.a + d.a, c.b + d.b}));
      out.weight.push_back(histogram.weight[b] / 6);
    }
  }
  return out;
}

// The histogram with, beside each colour, the colour more vivid (a* and b*
// times 1.7) and the colour 10 units lighter and darker, each of a third
// of its weight, times 1 + `by_chroma` times the colour's chroma.
Histogram pushed_out(const Histogram& histogram, float by_chroma) {
  constexpr float kVivid = 1.7F, kStep = 10.0F;
  Histogram out = histogram;
  for (std::size_t b = 0; b < histogram.colours.size(); ++b) {
    const LabF& c = histogram.colours[b].lab;
    const float weight = histogram.weight[b] / 3 * (1 + by_chroma * histogram.colours[b].chroma);
    for (const LabF& d : {LabF{c.l, c.a * kVivid, c.b * kVivid}, LabF{c.l + kStep, c.a, c.b},
                          LabF{c.l - kStep, c.a, c.b}}) {
      out.colours.push_back(reference_of(d));
      out.weight.push_back(weight);
    }
  }
  return out;
}

// How much more the vivid palette's second choice weighs a colour's vivid,
// lighter and darker copies for each unit of its chroma: a colour of
// chroma 50 counts six times.
constexpr float kVividFirst = 0.1F;

// The console colours worth trying: within one level, in every channel, of
// the nearest console colour of some picture colour.
std::vector<int> candidates_near(const std::vector<std::uint8_t>& screen, const Candidates& all) {
  std::array<int, 256> level_of{};
  for (int v = 0; v < 256; ++v)
    level_of[v] =
        nearest_level_of_light(all.level_light, srgb_to_linear(static_cast<std::uint8_t>(v)));
  std::array<bool, 512> near{};
  std::array<bool, 512> seen{};
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = &screen[4 * i];
    const int r = level_of[p[0]], g = level_of[p[1]], b = level_of[p[2]];
    const int key = r << 6 | g << 3 | b;
    if (seen[key]) continue;
    seen[key] = true;
    for (int dr = std::max(0, r - 1); dr <= std::min(7, r + 1); ++dr) {
      for (int dg = std::max(0, g - 1); dg <= std::min(7, g + 1); ++dg) {
        for (int db = std::max(0, b - 1); db <= std::min(7, b + 1); ++db)
          near[dr << 6 | dg << 3 | db] = true;
      }
    }
  }
  std::vector<int> out;
  for (int c = 0; c < 512; ++c) {
    if (near[c]) out.push_back(c);
  }
  return out;
}

// Memory for the palette search's table of costs, kept from one search to
// the next: fresh memory costs a page fault every 4 KiB, which for a table
// of megabytes is much of a search's time.
class CostTable {
 public:
  // Room for at least `size` costs, whose values are left as they were.
  float* room(std::size_t size) {
    if (size > size_) data_.reset(new float[size]), size_ = size;
    return data_.get();
  }

 private:
  std::unique_ptr<float[]> data_;
  std::size_t size_ = 0;
};

// Chooses up to 16 of `candidates` for the histogram; returns candidate numbers.
std::vector<int> choose_palette(const Histogram& histogram, const std::vector<int>& candidates,
                                const Candidates& all, const std::vector<int>& start,
                                CostTable& table) {
  const std::size_t bins = histogram.colours.size(), count = candidates.size();
  // The bins one quantity to an array, so that the distances from a
  // candidate to all of them are reckoned several at a time.
  std::vector<float> bin_l(bins), bin_a(bins), bin_b(bins), stretch(bins), chroma(bins), sl2(bins),
      sc2(bins), sh2(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    const Reference& p = histogram.colours[b];
    bin_l[b] = p.lab.l, bin_a[b] = p.lab.a, bin_b[b] = p.lab.b, stretch[b] = p.stretch;
    chroma[b] = p.chroma, sl2[b] = p.inv_sl2, sc2[b] = p.inv_sc2, sh2[b] = p.inv_sh2;
  }
  // The total of a row of costs, each first lowered to `now` where that is
  // less (no lowering where `now` is null); eight partial sums, so that the
  // compiler can use vector instructions, and alike either way, so that a
  // row's total is the same bits whether or not there was a palette yet.
  auto row_total = [bins](const float* row, const float* now) {
    std::array<float, 8> part{};
    std::size_t b = 0;
    if (now == nullptr) {
      for (; b + 8 <= bins; b += 8) {
        for (std::size_t j = 0; j < 8; ++j) part[j] += row[b + j];
      }
    } else {
      for (; b + 8 <= bins; b += 8) {
        for (std::size_t j = 0; j < 8; ++j) part[j] += std::min(now[b + j], row[b + j]);
      }
    }
    float sum = std::accumulate(part.begin(), part.end(), 0.0F);
    for (; b < bins; ++b) sum += now == nullptr ? row[b] : std::min(now[b], row[b]);
    return sum;
  };
  // cost[c * bins + b]: what bin b costs when candidate c is its nearest;
  // and, while the row is at hand, its total (what the first colour of a
  // palette begun afresh is chosen by).
  float* const cost = table.room(count * bins);  // every entry is set below
  std::vector<float> row_totals(count);
  for (std::size_t c = 0; c < count; ++c) {
    const LabF q = all.lab[static_cast<std::size_t>(candidates[c])];
    float* row = &cost[c * bins];
    const float* weight = histogram.weight.data();
    for (std::size_t b = 0; b < bins; ++b) {
      const Reference p{
          {bin_l[b], bin_a[b], bin_b[b]}, stretch[b], chroma[b], sl2[b], sc2[b], sh2[b]};
      row[b] = weight[b] * std::sqrt(eye_distance2(p, q));
    }
    if (start.empty()) row_totals[c] = row_total(row, nullptr);
  }
  // The total when candidate c joins a palette whose costs are `current`.
  auto total_with = [&](const std::vector<float>& current, std::size_t c) {
    return row_total(&cost[c * bins], current.data());
  };

  std::vector<std::size_t> chosen;
  std::vector<bool> taken(count);
  std::vector<float> current(bins, std::numeric_limits<float>::max());
  float current_total = std::numeric_limits<float>::max();
  for (const int grid : start) {
    const auto c = static_cast<std::size_t>(std::find(candidates.begin(), candidates.end(), grid) -
                                            candidates.begin());
    if (c == count || taken[c]) continue;
    chosen.push_back(c);
    taken[c] = true;
    const float* row = &cost[c * bins];
    for (std::size_t b = 0; b < bins; ++b) current[b] = std::min(current[b], row[b]);
  }
  if (!chosen.empty()) current_total = std::accumulate(current.begin(), current.end(), 0.0F);
  // Greedily, the colour that lowers the total most. What a colour saves
  // only shrinks as the palette grows, so a saving reckoned earlier bounds
  // it now: only the colour whose old saving is largest is reckoned again,
  // until one's fresh saving beats every other's old one.
  std::vector<float> saving(count, std::numeric_limits<float>::infinity());
  std::vector<float> total_if(count);
  std::vector<std::size_t> reckoned_at(count, 0);
  auto take = [&](std::size_t c, float total) {
    chosen.push_back(c);
    taken[c] = true;
    current_total = total;
    const float* row = &cost[c * bins];
    for (std::size_t b = 0; b < bins; ++b) current[b] = std::min(current[b], row[b]);
  };
  if (chosen.empty() && count > 0) {
    if (!start.empty()) {  // none of the colours begun with is a candidate
      for (std::size_t c = 0; c < count; ++c) row_totals[c] = total_with(current, c);
    }
    const auto best = static_cast<std::size_t>(
        std::min_element(row_totals.begin(), row_totals.end()) - row_totals.begin());
    take(best, row_totals[best]);
  }
  // The colours not taken by their savings, fresh or old: the largest
  // first, and of equal ones the first candidate.
  struct Saving {
    float saving;
    std::size_t c;
  };
  auto smaller = [](const Saving& x, const Saving& y) {
    return x.saving < y.saving || (x.saving == y.saving && x.c > y.c);
  };
  std::priority_queue<Saving, std::vector<Saving>, decltype(smaller)> by_saving(smaller);
  for (std::size_t c = 0; c < count; ++c) {
    if (!taken[c]) by_saving.push({saving[c], c});
  }
  while (chosen.size() < 16 && !by_saving.empty()) {
    const std::size_t best = by_saving.top().c;
    if (saving[best] <= 0) break;  // no colour lowers the error any more
    by_saving.pop();
    if (reckoned_at[best] == chosen.size()) {
      take(best, total_if[best]);
      continue;
    }
    total_if[best] = total_with(current, best);
    saving[best] = current_total - total_if[best];
    reckoned_at[best] = chosen.size();
    by_saving.push({saving[best], best});
  }
  // Swaps: each slot for the grid colour around it (one level either way in
  // each channel) that lowers the total most.
  std::array<int, 512> index_of{};
  index_of.fill(-1);
  for (std::size_t c = 0; c < count; ++c)
    index_of[static_cast<std::size_t>(candidates[c])] = static_cast<int>(c);
  // What each bin costs without slot k: its cost at its nearest slot, or
  // at its second nearest when slot k is the nearest.
  std::vector<float> nearest_cost(bins), second_cost(bins), without(bins);
  std::vector<std::uint8_t> nearest_slot(bins);
  auto find_nearest_slots = [&] {
    std::fill(nearest_cost.begin(), nearest_cost.end(), std::numeric_limits<float>::max());
    std::fill(second_cost.begin(), second_cost.end(), std::numeric_limits<float>::max());
    for (std::size_t j = 0; j < chosen.size(); ++j) {
      const float* row = &cost[chosen[j] * bins];
      for (std::size_t b = 0; b < bins; ++b) {
        const bool nearer = row[b] < nearest_cost[b];
        second_cost[b] = nearer ? nearest_cost[b] : std::min(second_cost[b], row[b]);
        nearest_cost[b] = nearer ? row[b] : nearest_cost[b];
        nearest_slot[b] = nearer ? static_cast<std::uint8_t>(j) : nearest_slot[b];
      }
    }
  };
  find_nearest_slots();
  for (int sweep = 0; sweep < 8; ++sweep) {
    bool improved = false;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      for (std::size_t b = 0; b < bins; ++b)
        without[b] = nearest_slot[b] == k ? second_cost[b] : nearest_cost[b];
      std::size_t best = chosen[k];
      float best_total = current_total * (1 - 1e-5F);
      const int at = candidates[chosen[k]], r = at >> 6, g = at >> 3 & 7, bl = at & 7;
      for (int nr = std::max(0, r - 1); nr <= std::min(7, r + 1); ++nr) {
        for (int ng = std::max(0, g - 1); ng <= std::min(7, g + 1); ++ng) {
          for (int nb = std::max(0, bl - 1); nb <= std::min(7, bl + 1); ++nb) {
            const int c = index_of[static_cast<std::size_t>(nr << 6 | ng << 3 | nb)];
            if (c < 0 || taken[static_cast<std::size_t>(c)]) continue;
            const float t = total_with(without, static_cast<std::size_t>(c));
            if (t < best_total) best_total = t, best = static_cast<std::size_t>(c);
          }
        }
      }
      if (best != chosen[k]) {
        taken[chosen[k]] = false;
        taken[best] = true;
        chosen[k] = best;
        current_total = best_total;
        improved = true;
        find_nearest_slots();
      }
    }
    if (!improved) break;
  }
  std::vector<int> out(chosen.size());
  std::transform(chosen.begin(), chosen.end(), out.begin(),
                 [&](std::size_t c) { return candidates[c]; });
  return out;
}

// The eye-weighted distances (squared) from p to the palette's colours, in
// one loop the compiler can run four or eight at a time (the palette one
// quantity to an array); slots past the palette's end repeat its first
// colour.
std::array<float, 16> distances_to(const Reference& p, const std::vector<LabF>& palette) {
  std::array<float, 16> l{}, a{}, b{};
  for (std::size_t k = 0; k < 16; ++k) {
    const LabF& q = palette[k < palette.size() ? k : 0];
    l[k] = q.l, a[k] = q.a, b[k] = q.b;
  }
  std::array<float, 16> d{};
  for (std::size_t k = 0; k < 16; ++k) d[k] = eye_distance2(p, LabF{l[k], a[k], b[k]});
  return d;
}

std::uint8_t nearest_of(const Reference& p, const std::vector<LabF>& palette) {
  const std::array<float, 16> d = distances_to(p, palette);
  std::uint8_t best = 0;
  for (std::size_t k = 1; k < palette.size(); ++k) {
    if (d[k] < d[best]) best = static_cast<std::uint8_t>(k);
  }
  return best;
}

// The palette colour nearest by CIEDE2000 itself among the three nearest by
// the eye-weighted distance, those at most 1.4 times as far as the nearest
// (beyond, the order is not in doubt, and CIEDE2000 costs more);
// `ciede2000(k)` is CIEDE2000 (squared) from p to palette colour k.
template <class Ciede2000>
std::uint8_t nearest_by_ciede2000(const Reference& p, const std::vector<LabF>& palette,
                                  Ciede2000 ciede2000) {
  constexpr std::size_t kTried = 3;
  constexpr float kDoubt2 = 2.0F;  // squared distances
  const std::array<float, 16> d = distances_to(p, palette);
  std::array<std::uint8_t, kTried> near{};
  std::array<float, kTried> near_d{};
  near_d.fill(std::numeric_limits<float>::max());
  for (std::size_t k = 0; k < palette.size(); ++k) {
    float dk = d[k];
    auto slot = static_cast<std::uint8_t>(k);
    for (std::size_t j = 0; j < kTried; ++j) {
      if (dk < near_d[j]) std::swap(dk, near_d[j]), std::swap(slot, near[j]);
    }
  }
  std::uint8_t best = near[0];
  float best_d = -1;
  for (std::size_t j = 1; j < kTried && j < palette.size(); ++j) {
    if (near_d[j] > kDoubt2 * near_d[0]) break;
    if (best_d < 0) best_d = ciede2000(near[0]);
    const float dj = ciede2000(near[j]);
    if (dj < best_d) best_d = dj, best = near[j];
  }
  return best;
}

// Elements whose eight neighbours (inside the screen) have their colour.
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

// Without dithering, each element takes the palette colour nearest by
// CIEDE2000.
void remap(const std::vector<LinearRgb>& light, const std::vector<LabF>& palette, Indices* out) {
  for (std::size_t i = 0; i < kPixels; ++i) {
    const Reference p = reference_of(linear_to_lab(light[i]));
    (*out)[i] = nearest_by_ciede2000(
        p, palette, [&](std::size_t k) { return ciede2000_squared(p.lab, palette[k]); });
  }
}

// How strongly dithering spreads the error: at most `cap` a channel, in
// linear light, carried into an element (past it, colours the palette
// cannot reach would pile up error into blotches).
struct Strength {
  float cap;
};

// Rows [first, last) of the screen.
struct Rows {
  int first, last;
};

// A picture of at most this many colours (5 bits a channel) is dithered
// on the grid of 64 steps a channel, others on that of 32: 64 steps mixes
// a light gradient from the console's two top levels more evenly, but on
// a picture of many colours makes for several times the look-ups.
constexpr std::size_t kFewColours = 128;

// A picture of more than this many colours (5 bits a channel) is one of
// many colours.
constexpr std::size_t kManyColours = 1024;

// The grid over linear light (spaced by the square root) that nearest
// colours are looked up in: `steps` a channel.
struct Grid {
  int steps;
  std::size_t cells() const { return static_cast<std::size_t>(steps) * steps * steps; }
};

// How the eye sees a colour a dithering looks up, and its CIEDE2000
// (squared) from the last few console colours it was compared with: the
// palettes tried share most of their colours, and CIEDE2000 costs more
// than all the rest of a look-up.
struct Look {
  static constexpr std::size_t kKept = 4;
  static constexpr std::uint16_t kNoColour = 0xFFFF;

  explicit Look(const Reference& seen) : reference(seen) { compared.fill(kNoColour); }

  // CIEDE2000 (squared) to console colour `colour`, whose L*a*b* is `lab`.
  float ciede2000_to(std::uint16_t colour, const LabF& lab) {
    for (std::size_t k = 0; k < kKept; ++k) {
      if (compared[k] == colour) return squared[k];
    }
    const float d = ciede2000_squared(reference.lab, lab);
    compared[next] = colour, squared[next] = d;
    next = static_cast<std::uint8_t>((next + 1) % kKept);
    return d;
  }

  Reference reference;
  std::array<std::uint16_t, kKept> compared{};
  std::array<float, kKept> squared{};
  std::uint8_t next = 0;
};

// How the eye sees the colours the ditherings look up (the middles of the
// grid's cells, the picture's elements), each reckoned when first wanted and
// kept for every palette tried. Only some are ever wanted, so they are kept
// one after another as they come, found by a table of places.
class Looks {
 public:
  // Room is reserved for every look there could be (one a cell, one an
  // element): most systems give memory only where it is written, no look
  // is copied as they grow, and a reference to one stays good.
  Looks(const std::vector<LinearRgb>& light, Grid grid)
      : light_(light), cell_place_(grid.cells(), kNowhere), element_place_(kPixels, kNowhere) {
    looks_.reserve(grid.cells() + kPixels);
  }

  Look& of_cell(std::size_t cell, const LinearRgb& middle) {
    return look(cell_place_[cell], middle);
  }

  Look& of_element(std::size_t i) { return look(element_place_[i], light_[i]); }

 private:
  static constexpr std::uint32_t kNowhere = 0xFFFFFFFF;

  Look& look(std::uint32_t& place, const LinearRgb& colour) {
    if (place == kNowhere) {
      place = static_cast<std::uint32_t>(looks_.size());
      looks_.emplace_back(reference_of(linear_to_lab(colour)));
    }
    return looks_[place];
  }

  const std::vector<LinearRgb>& light_;
  std::vector<std::uint32_t> cell_place_;
  std::vector<std::uint32_t> element_place_;
  std::vector<Look> looks_;
};

// Floyd-Steinberg error diffusion with one palette, over any rows, as often
// as asked: what it looks up is kept for the next time.
class Dithering {
 public:
  // The palette's console colours (numbered as candidates are), and their
  // L*a*b* and light.
  Dithering(const std::vector<LinearRgb>& light, const std::vector<bool>& flat, Grid grid,
            Looks& looks, std::vector<std::uint16_t> palette_colours,
            std::vector<LinearRgb> palette_light, std::vector<LabF> palette)
      : light_(light),
        flat_(flat),
        grid_(grid),
        looks_(&looks),
        palette_colours_(std::move(palette_colours)),
        palette_light_(std::move(palette_light)),
        palette_(std::move(palette)),
        nearest_in_(grid.cells(), kUnknown),
        flat_takes_(kPixels, kUnknown) {}

  const std::vector<std::uint16_t>& palette_colours() const { return palette_colours_; }
  const std::vector<LinearRgb>& palette_light() const { return palette_light_; }

  // The rows dithered afresh, in serpentine order, into `out`.
  void run(Rows rows, Strength strength, Indices* out) {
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

 private:
  static constexpr std::uint8_t kUnknown = 0xFF, kNone = 0xFE;

  // The nearest palette colour of a wanted colour, looked up in a grid over
  // linear light spaced by the square root (finer towards black, as the eye
  // is), each cell found for its middle when first wanted: neighbouring
  // elements mostly want colours in the same few cells.
  std::uint8_t nearest_for(const LinearRgb& want) {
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
      Look& look = looks_->of_cell(cell, {middle(r), middle(g), middle(b)});
      k = nearest_by_ciede2000(look.reference, palette_, [&](std::size_t slot) {
        return look.ciede2000_to(palette_colours_[slot], palette_[slot]);
      });
    }
    return k;
  }

  // What a flat element takes without dithering: the palette colour it is
  // close to, or kNone.
  std::uint8_t flat_take(std::size_t i) {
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
        const Reference& p = looks_->of_element(i).reference;
        const std::uint8_t nearest = nearest_of(p, palette_);
        k = eye_distance2(p, palette_[nearest]) <= kFlatSnap2 ? nearest : kNone;
        last_flat_ = c, last_flat_take_ = k;
      }
    }
    return k;
  }

  const std::vector<LinearRgb>& light_;
  const std::vector<bool>& flat_;
  Grid grid_;
  Looks* looks_;
  std::vector<std::uint16_t> palette_colours_;
  std::vector<LinearRgb> palette_light_;
  std::vector<LabF> palette_;
  std::vector<std::uint8_t> nearest_in_;
  std::vector<std::uint8_t> flat_takes_;
  LinearRgb last_flat_{};
  std::uint8_t last_flat_take_ = kUnknown;
};

// Colours blurred a little, as the eye blurs them from across a room, in
// linear light: a 5-tap binomial filter across and down (the rows outside
// taken as their edge), on every other element of every other row.
void add_blurred(const LinearRgb* light, int w, int h, std::vector<LinearRgb>* out) {
  constexpr std::array<float, 5> kTaps{1.0F / 16, 4.0F / 16, 6.0F / 16, 4.0F / 16, 1.0F / 16};
  auto at = [](int v, int n) { return std::clamp(v, 0, n - 1); };
  std::vector<LinearRgb> across(static_cast<std::size_t>(h) * (w / 2));
  for (int y = 0; y < h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; x += 2) {
      LinearRgb sum{0, 0, 0};
      for (int t = 0; t < 5; ++t) {
        const LinearRgb& c = light[row + static_cast<std::size_t>(at(x + t - 2, w))];
        sum.r += kTaps[t] * c.r, sum.g += kTaps[t] * c.g, sum.b += kTaps[t] * c.b;
      }
      across[static_cast<std::size_t>(y) * (w / 2) + x / 2] = sum;
    }
  }
  for (int y = 0; y < h; y += 2) {
    for (int x = 0; x < w / 2; ++x) {
      LinearRgb sum{0, 0, 0};
      for (int t = 0; t < 5; ++t) {
        const LinearRgb& c = across[static_cast<std::size_t>(at(y + t - 2, h)) * (w / 2) + x];
        sum.r += kTaps[t] * c.r, sum.g += kTaps[t] * c.g, sum.b += kTaps[t] * c.b;
      }
      out->push_back(sum);
    }
  }
}

// The strengths of dithering tried: the error capped at a tenth of full
// light, and at a fifth (for pictures whose large areas lie far between
// the palette's colours).
constexpr std::array<Strength, 2> kStrengths{Strength{0.1F}, Strength{0.2F}};

// Where the ways of dithering are tried: eight bands of 12 rows, one in
// the middle of each eighth of the screen (two fifths of it in all).
constexpr std::array<Rows, 8> kTrialRows{Rows{9, 21},    Rows{39, 51},   Rows{69, 81},
                                         Rows{99, 111},  Rows{129, 141}, Rows{159, 171},
                                         Rows{189, 201}, Rows{219, 231}};

// How the eye sees the trial rows of a screen from across a room: the
// lightness of the rows blurred once, and the colour of them blurred
// twice (the eye makes out colour less finely than light and dark), for
// every other element of every other row.
std::vector<LabF> trial_rows_seen(const std::vector<LinearRgb>& light) {
  constexpr int w = screen_width / 2;
  std::vector<LabF> out;
  std::vector<LinearRgb> once, twice;
  for (const Rows rows : kTrialRows) {
    const int h = (rows.last - rows.first) / 2;
    once.clear(), twice.clear();
    add_blurred(&light[static_cast<std::size_t>(rows.first) * screen_width], screen_width,
                rows.last - rows.first, &once);
    add_blurred(once.data(), w, h, &twice);
    std::vector<LabF> colour(twice.size());
    std::transform(twice.begin(), twice.end(), colour.begin(), linear_to_lab);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float l = lightness_of(once[static_cast<std::size_t>(y) * w + x]);
        const LabF& c = colour[static_cast<std::size_t>(y / 2) * (w / 2) + x / 2];
        out.push_back({l, c.a, c.b});
      }
    }
  }
  return out;
}

// How different the trial rows dithered look from the picture's, summed.
// `shown` is a whole screen's room, of which the trial rows are written.
float looks_off(const std::vector<Reference>& seen, const Indices& indices,
                const std::vector<LinearRgb>& palette_light, std::vector<LinearRgb>* shown) {
  for (const Rows rows : kTrialRows) {
    for (std::size_t i = static_cast<std::size_t>(rows.first) * screen_width;
         i < static_cast<std::size_t>(rows.last) * screen_width; ++i)
      (*shown)[i] = palette_light[indices[i]];
  }
  const std::vector<LabF> shown_seen = trial_rows_seen(*shown);
  double sum = 0;
  for (std::size_t i = 0; i < seen.size(); ++i)
    sum += std::sqrt(eye_distance2(seen[i], shown_seen[i]));
  return static_cast<float>(sum);
}

// A palette mended where its trial showed a large colour worst: the
// trial rows' elements are taken by their colour (3 bits a channel), and
// of the colours of at least a hundredth of them, from the one whose
// elements' mean looks most off (times their number) down, the first
// that the palette cannot mix (0.01 or more away in linear light) and
// that a console colour around it (one level either way in each channel),
// in the slot the trial used least (if the palette is full), brings
// nearest the mixes, by a fifth (or 0.01 where that is less), gets that
// colour there; of colours as good, the one nearest the area's colour.
// Empty when none does.
// `screen` and `light` are the picture, `indices` the trial's, `palette`
// the trial's palette (console colours numbered as candidates are).
std::vector<int> mended(const std::vector<std::uint8_t>& screen,
                        const std::vector<LinearRgb>& light, const Indices& indices,
                        const std::vector<std::uint16_t>& palette,
                        const std::vector<LinearRgb>& palette_light, const Candidates& all) {
  struct Shown {
    double want_r = 0, want_g = 0, want_b = 0, got_r = 0, got_g = 0, got_b = 0;
    int count = 0;
  };
  std::vector<Shown> by_colour(512);
  std::vector<int> used(palette.size());
  int elements = 0;
  for (const Rows rows : kTrialRows) {
    for (std::size_t i = static_cast<std::size_t>(rows.first) * screen_width;
         i < static_cast<std::size_t>(rows.last) * screen_width; ++i) {
      const std::uint8_t* p = &screen[4 * i];
      Shown& c =
          by_colour[static_cast<std::size_t>((p[0] >> 5) << 6 | (p[1] >> 5) << 3 | p[2] >> 5)];
      const LinearRgb& got = palette_light[indices[i]];
      c.want_r += light[i].r, c.want_g += light[i].g, c.want_b += light[i].b;
      c.got_r += got.r, c.got_g += got.g, c.got_b += got.b, ++c.count;
      ++used[indices[i]];
      ++elements;
    }
  }
  struct Off {
    float by;
    LinearRgb want;
  };
  std::vector<Off> offs;
  for (const Shown& c : by_colour) {
    if (c.count == 0 || c.count < elements / 100) continue;
    const double n = c.count;
    const LinearRgb want{static_cast<float>(c.want_r / n), static_cast<float>(c.want_g / n),
                         static_cast<float>(c.want_b / n)};
    const LinearRgb got{static_cast<float>(c.got_r / n), static_cast<float>(c.got_g / n),
                        static_cast<float>(c.got_b / n)};
    offs.push_back(
        {std::sqrt(eye_distance2(reference_of(linear_to_lab(want)), linear_to_lab(got))) *
             static_cast<float>(c.count),
         want});
  }
  // Stable, so that colours as far off keep their order in every build.
  std::stable_sort(offs.begin(), offs.end(),
                   [](const Off& x, const Off& y) { return x.by > y.by; });
  // The slot the trial used least makes room, unless there is room; the
  // newcomer is judged with the palette it will be in.
  const bool full = palette.size() == 16;
  const std::size_t room =
      full ? static_cast<std::size_t>(std::min_element(used.begin(), used.end()) - used.begin())
           : palette.size();
  std::vector<LinearRgb> kept = palette_light;
  if (full) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(room));
  for (const Off& off : offs) {
    const float now = distance_to_mixes(off.want, palette_light);
    if (now < 0.01F) continue;
    float best = std::max(now * 0.8F, now - 0.01F);
    int add = -1;
    float add_apart = 0;
    const Reference seen = reference_of(linear_to_lab(off.want));
    const int r = nearest_level_of_light(all.level_light, off.want.r);
    const int g = nearest_level_of_light(all.level_light, off.want.g);
    const int b = nearest_level_of_light(all.level_light, off.want.b);
    for (int nr = std::max(0, r - 1); nr <= std::min(7, r + 1); ++nr) {
      for (int ng = std::max(0, g - 1); ng <= std::min(7, g + 1); ++ng) {
        for (int nb = std::max(0, b - 1); nb <= std::min(7, b + 1); ++nb) {
          const int c = nr << 6 | ng << 3 | nb;
          kept.push_back(all.linear[static_cast<std::size_t>(c)]);
          const float d = distance_to_mixes(off.want, kept);
          kept.pop_back();
          // Of those that bring the mixes as near, the one nearest the
          // area's colour, for the least noisy mix.
          const float apart = eye_distance2(seen, all.lab[static_cast<std::size_t>(c)]);
          if (d < best - 1e-6F || (add >= 0 && d < best + 1e-6F && apart < add_apart)) {
            best = std::min(best, d), add = c, add_apart = apart;
          }
        }
      }
    }
    if (add < 0) continue;
    std::vector<int> colours(palette.begin(), palette.end());
    if (full) {
      colours[room] = add;
    } else {
      colours.push_back(add);
    }
    return colours;
  }
  return {};
}

// A palette's words and colours, dark to light, for whoever reads it.
struct Chosen {
  Palette words{};
  std::vector<std::uint16_t> colours;  // numbered as candidates are
  std::vector<LabF> lab;
  std::vector<LinearRgb> light;
};

Chosen palette_of(std::vector<int> colours, const Candidates& all) {
  std::sort(colours.begin(), colours.end(), [&](int a, int b) {
    return all.lab[static_cast<std::size_t>(a)].l < all.lab[static_cast<std::size_t>(b)].l;
  });
  Chosen out;
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const auto c = static_cast<std::size_t>(colours[k]);
    out.words[k] = candidate_word(colours[k]);
    out.colours.push_back(static_cast<std::uint16_t>(c));
    out.lab.push_back(all.lab[c]);
    out.light.push_back(all.linear[c]);
  }
  return out;
}

}  // namespace

Converted reduce_colours(const std::vector<std::uint8_t>& screen, const Reduction& how) {
  Converted out;
  out.indices.resize(kPixels);
  if (take_grid_colours(screen, how.levels, &out)) return out;

  std::vector<LinearRgb> light(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) light[i] = linear_of(&screen[4 * i]);
  const Candidates all = candidates_for(how.levels);
  // The nearest colours are searched for on 5 bits a channel, or 4 for
  // pictures of very many colours (the search is linear in the cells).
  const ColourCells fine = colour_cells(light, screen, 5);
  const ColourCells four = coarser(fine);
  const std::size_t picture_colours = cells_used(fine);
  // In a picture of many colours, colours of only a few elements are left
  // out of the searches (those of fewer than 8 elements on 5 or 4 bits, of
  // fewer than 50 on 3): they are noise, or edges between areas, which
  // dithering mixes anyway, and each costs a search as much as a colour
  // of thousands of elements.
  const bool many = picture_colours > kManyColours;
  const Histogram histogram = histogram_of(picture_colours > 4096 ? four : fine, many ? 8 : 1);
  const std::vector<int> candidates = candidates_near(screen, all);
  // The searches' largest table, made once: the nearest colours', and when
  // dithered those for the coarse colours moved six ways.
  const Histogram coarse = how.dither ? histogram_of(coarser(four), many ? 50 : 1) : Histogram{};
  CostTable table;
  table.room(candidates.size() * std::max(histogram.colours.size(), 7 * coarse.colours.size()));
  std::vector<int> nearest = choose_palette(histogram, candidates, all, {}, table);
  if (!how.dither) {
    const Chosen chosen = palette_of(nearest, all);
    out.palette = chosen.words;
    remap(light, chosen.lab, &out.indices);
    return out;
  }
  // Four palettes, dithered all, and the one that looks closest kept: the
  // colours nearest to the picture's, with any slots left given to colours
  // around them; the colours chosen for the picture's colours moved a
  // little each way, which brackets its large areas (a dark background, a
  // sky) with colours to mix them from; those chosen for its colours made
  // more vivid, lighter and darker, which reach its vivid edges; and those
  // swapped for the same with the vivid colours weighing more, for a picture of many
  // vivid hues (brushes of every paint), where a palette for its large
  // dull areas leaves out a hue that no mix of the others reaches (a
  // yellow brush would come out beige).
  if (nearest.size() < 16)
    nearest = choose_palette(spread_out(histogram), candidates, all, nearest, table);
  std::vector<int> around = choose_palette(spread_out(coarse), candidates, all, {}, table);
  std::vector<int> vivid = choose_palette(pushed_out(coarse, 0), candidates, all, {}, table);
  std::vector<int> vivid_first =
      choose_palette(pushed_out(coarse, kVividFirst), candidates, all, vivid, table);
  std::sort(nearest.begin(), nearest.end());
  std::sort(around.begin(), around.end());
  std::sort(vivid.begin(), vivid.end());
  std::sort(vivid_first.begin(), vivid_first.end());
  if (around == nearest) around.clear();
  if (vivid == nearest || vivid == around) vivid.clear();
  if (vivid_first == nearest || vivid_first == around || vivid_first == vivid) vivid_first.clear();
  // Each palette dithered on the trial rows, the closest again with the
  // error capped higher, and the pair that looks closest to the picture
  // there dithers the whole screen.
  const std::vector<LabF> picture_seen = trial_rows_seen(light);
  std::vector<Reference> seen(picture_seen.size());
  std::transform(picture_seen.begin(), picture_seen.end(), seen.begin(), reference_of);
  const std::vector<bool> flat = flat_elements(screen);
  std::vector<Dithering> ditherings;
  std::vector<Palette> words;
  const Grid grid{picture_colours <= kFewColours ? 64 : 32};
  Looks looks(light, grid);
  for (const std::vector<int>& colours : {nearest, around, vivid, vivid_first}) {
    if (colours.empty()) continue;
    const Chosen chosen = palette_of(colours, all);
    ditherings.emplace_back(light, flat, grid, looks, chosen.colours, chosen.light, chosen.lab);
    words.push_back(chosen.words);
  }
  std::size_t best_dithering = 0;
  Strength best_strength = kStrengths.front();
  float best = std::numeric_limits<float>::max();
  std::vector<LinearRgb> shown(kPixels);
  Indices best_indices;
  auto trial = [&](std::size_t d, Strength strength) {
    for (const Rows rows : kTrialRows) ditherings[d].run(rows, strength, &out.indices);
    const float off = looks_off(seen, out.indices, ditherings[d].palette_light(), &shown);
    if (off < best) {
      best = off, best_dithering = d, best_strength = strength;
      best_indices = out.indices;
    }
  };
  for (std::size_t d = 0; d < ditherings.size(); ++d) trial(d, kStrengths.front());
  const std::size_t chosen_dithering = best_dithering;
  for (std::size_t k = 1; k < kStrengths.size(); ++k) trial(chosen_dithering, kStrengths[k]);
  // The best palette mended where it showed a large colour worst, tried as
  // strongly dithered.
  const std::vector<int> mend =
      best_indices.empty()
          ? std::vector<int>{}
          : mended(screen, light, best_indices, ditherings[best_dithering].palette_colours(),
                   ditherings[best_dithering].palette_light(), all);
  if (!mend.empty()) {
    const Chosen chosen = palette_of(mend, all);
    ditherings.emplace_back(light, flat, grid, looks, chosen.colours, chosen.light, chosen.lab);
    words.push_back(chosen.words);
    trial(ditherings.size() - 1, best_strength);
  }
  out.palette = words[best_dithering];
  ditherings[best_dithering].run({0, screen_height}, best_strength, &out.indices);
  return out;
}

}  // namespace velk::img
