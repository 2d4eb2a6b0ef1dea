// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/histogram.h"

#include <algorithm>

#include "reduction/screen.h"

namespace velk::img::reduction {

// Sums each element's light under the cell given by the top `bits` bits of its sRGB channels, so
// the cell is picked by screen value while the mean taken later is a mean of light. `screen`,
// `light` and `flat` run in step, four bytes of `screen` to an element, and each must cover
// kPixels.
ColourCells colour_cells(const std::vector<LinearRgb>& light,
                         const std::vector<std::uint8_t>& screen, const std::vector<bool>& flat,
                         int bits) {
  ColourCells out{bits, std::vector<ColourCells::Cell>(std::size_t{1} << (3 * bits))};
  const int drop = 8 - bits;
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = &screen[4 * i];
    // With 4 bits, (200, 100, 50) drops to (12, 6, 3) and lands in cell 12 * 256 + 6 * 16 + 3 =
    // 3171. coarser() takes the number apart in the same order, so the two must change together.
    ColourCells::Cell& cell = out.cells[static_cast<std::size_t>(
        (p[0] >> drop) << (2 * bits) | (p[1] >> drop) << bits | p[2] >> drop)];
    cell.r += light[i].r, cell.g += light[i].g, cell.b += light[i].b, ++cell.count;
    if (flat[i]) ++cell.flat;
  }
  return out;
}

// Gives what colour_cells would with one bit fewer, but for rounding in the sums, without reading
// the picture again. `fine.bits` must be at least 1.
ColourCells coarser(const ColourCells& fine) {
  const int bits = fine.bits - 1;
  ColourCells out{bits, std::vector<ColourCells::Cell>(std::size_t{1} << (3 * bits))};
  const std::size_t side = std::size_t{1} << fine.bits;
  for (std::size_t c = 0; c < fine.cells.size(); ++c) {
    // Cell 3171 of a 4-bit grid (side 16) comes apart as 12, 6 and 3; halved to 6, 3 and 1, it
    // adds to cell 6 * 64 + 3 * 8 + 1 = 409 of the 3-bit grid.
    const std::size_t r = c / (side * side), g = c / side % side, b = c % side;
    ColourCells::Cell& to = out.cells[(r >> 1) << (2 * bits) | (g >> 1) << bits | b >> 1];
    const ColourCells::Cell& from = fine.cells[c];
    to.r += from.r, to.g += from.g, to.b += from.b, to.count += from.count, to.flat += from.flat;
  }
  return out;
}

std::size_t cells_used(const ColourCells& cells) {
  return static_cast<std::size_t>(
      std::count_if(cells.cells.begin(), cells.cells.end(),
                    [](const ColourCells::Cell& c) { return c.count > 0; }));
}

Histogram histogram_of(const ColourCells& cells, std::uint32_t least) {
  Histogram out;
  for (const ColourCells::Cell& cell : cells.cells) {
    // A `least` of 1 or more also keeps empty cells from the division by n below.
    if (cell.count < least) continue;
    const double n = cell.count;
    out.colours.push_back(
        reference_of(linear_to_lab({static_cast<float>(cell.r / n), static_cast<float>(cell.g / n),
                                    static_cast<float>(cell.b / n)})));
    out.weight.push_back(static_cast<float>(n));
  }
  return out;
}

std::vector<float> flat_counts_of(const ColourCells& cells, std::uint32_t least) {
  std::vector<float> out;
  for (const ColourCells::Cell& cell : cells.cells) {
    // The same test in the same cell order as histogram_of, so entry b belongs to its colour b,
    // provided both get the same cells and the same `least`.
    if (cell.count >= least) out.push_back(static_cast<float>(cell.flat));
  }
  return out;
}

Histogram seen_weighted(const Histogram& histogram, const std::vector<float>& flat) {
  const std::size_t bins = histogram.colours.size();
  // Each colour's family: the weight of the colours within kSeenFamily of
  // it, itself among them (a grainy or shaded area spreads over many
  // cells near one another).
  // Each colour's family is summed in the order of the colours, for all
  // the colours at once (one quantity to an array, so that the compiler
  // runs the inner loop four or eight colours at a time).
  std::vector<float> l(bins), a(bins), bb(bins), family(bins, 0.0F);
  for (std::size_t b = 0; b < bins; ++b) {
    const LabF& x = histogram.colours[b].lab;
    l[b] = x.l, a[b] = x.a, bb[b] = x.b;
  }
  for (std::size_t o = 0; o < bins; ++o) {
    const float lo = l[o], ao = a[o], bo = bb[o], w = histogram.weight[o];
    for (std::size_t b = 0; b < bins; ++b) {
      const float dl = l[b] - lo, da = a[b] - ao, db = bb[b] - bo;
      // The squared distance is held against the squared radius, which spares a root for each
      // pair. The weights are the incoming ones, so no colour's bonus swells another's family.
      family[b] += dl * dl + da * da + db * db < kSeenFamily * kSeenFamily ? w : 0.0F;
    }
  }
  Histogram out = histogram;
  for (std::size_t b = 0; b < bins; ++b) {
    if (histogram.colours[b].chroma < 1) continue;  // no bonus to reckon
    if (family[b] <= 0 || family[b] >= kSeenArea) continue;
    const float chroma = std::min(out.colours[b].chroma, kSeenChromaMost);
    // A family of 1000 with chroma 24 could count 1 + 24 / 4 = 7 times, but 1536 / 1000 allows
    // 1.536, so each flat element adds 0.536. In a family of 100 the chroma is the limit, and each
    // adds 6.
    const float more = std::min(1 + chroma / kSeenChromaStep, kSeenArea / family[b]) - 1;
    out.weight[b] += flat[b] * more;
  }
  return out;
}

Histogram spread_out(const Histogram& histogram) {
  constexpr float kStep = 15.0F;
  Histogram out = histogram;
  // Runs over the incoming histogram, not `out`, which grows as it goes: the copies are not
  // themselves spread.
  for (std::size_t b = 0; b < histogram.colours.size(); ++b) {
    const LabF& c = histogram.colours[b].lab;
    for (const LabF& d : {LabF{kStep, 0, 0}, LabF{-kStep, 0, 0}, LabF{0, kStep, 0},
                          LabF{0, -kStep, 0}, LabF{0, 0, kStep}, LabF{0, 0, -kStep}}) {
      out.colours.push_back(reference_of({c.l + d.l, c.a + d.a, c.b + d.b}));
      // The six copies together weigh as much as their colour, so the histogram's total weight
      // doubles.
      out.weight.push_back(histogram.weight[b] / 6);
    }
  }
  return out;
}

Histogram pushed_out(const Histogram& histogram, float by_chroma) {
  constexpr float kVivid = 1.7F, kStep = 10.0F;
  Histogram out = histogram;
  for (std::size_t b = 0; b < histogram.colours.size(); ++b) {
    const LabF& c = histogram.colours[b].lab;
    // At `by_chroma` 0 the three copies together weigh what the colour does. At 0.05, a colour of
    // weight 300 and chroma 20 gives each copy 100 * (1 + 1) = 200.
    const float weight = histogram.weight[b] / 3 * (1 + by_chroma * histogram.colours[b].chroma);
    // One factor on a* and b* keeps the hue and raises the chroma. Lightness is not clamped, so a
    // copy may lie below 0 or above 100.
    for (const LabF& d : {LabF{c.l, c.a * kVivid, c.b * kVivid}, LabF{c.l + kStep, c.a, c.b},
                          LabF{c.l - kStep, c.a, c.b}}) {
      out.colours.push_back(reference_of(d));
      out.weight.push_back(weight);
    }
  }
  return out;
}

}  // namespace velk::img::reduction
