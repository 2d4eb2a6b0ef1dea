// SPDX-License-Identifier: GPL-3.0-or-later
// The colour reduction's course, step by step (docs/colour-reduction.md
// tells it whole): the shortcut for a picture already in console colours,
// the picture's histograms and candidates, the palettes searched for, and
// the ditherings tried with them.
#include "colour_reduction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "colour_space.h"
#include "reduction/candidates.h"
#include "reduction/chosen_palette.h"
#include "reduction/dithering.h"
#include "reduction/flat_areas.h"
#include "reduction/grid_colours.h"
#include "reduction/histogram.h"
#include "reduction/mend.h"
#include "reduction/nearest.h"
#include "reduction/palette_search.h"
#include "reduction/refinement.h"
#include "reduction/screen.h"
#include "reduction/seen_colours.h"
#include "reduction/trial_judge.h"

namespace velk::img::reduction {
namespace {

// How much more the vivid palette's second choice weighs a colour's vivid,
// lighter and darker copies for each unit of its chroma: a colour of
// chroma 50 counts six times.
constexpr float kVividFirst = 0.1F;

// A picture of at most this many colours (5 bits a channel) is dithered
// on the grid of 64 steps a channel, others on that of 32: 64 steps mixes
// a light gradient from the console's two top levels more evenly, but on
// a picture of many colours makes for several times the look-ups.
constexpr std::size_t kFewColours = 128;

// A picture of more than this many colours (5 bits a channel) is one of
// many colours.
constexpr std::size_t kManyColours = 1024;

// The strengths of dithering tried: the error capped at a tenth of full
// light, and at a fifth (for pictures whose large areas lie far between
// the palette's colours).
constexpr std::array<Strength, 2> kStrengths{Strength{0.1F}, Strength{0.2F}};

// How many times the best palette is mended, each time from the trial of
// the one before, while the mend looks closer.
constexpr int kMendRounds = 2;

// A mend of a mended palette is taken only when it looks closer by this
// fraction: the trial rows are two fifths of the screen, and a small gain
// there may be a slot taken from the mix of an area (a tan wall mixed
// from its neighbours) that the rows see little of.
constexpr float kMendAgainBy = 0.02F;

// What the palette searches take from a picture.
struct PictureColours {
  std::vector<LinearRgb> light;
  Candidates all;
  std::size_t count = 0;            // the picture's colours, 5 bits a channel
  Histogram histogram;              // for the nearest colours
  Histogram coarse;                 // 3 bits a channel, when dithered
  std::vector<bool> same;           // those whose eight neighbours have their colour
  std::vector<bool> flat;           // the elements inside a flat area
  std::vector<std::uint8_t> marks;  // dithering's, of element_marks, when dithered
  std::vector<int> candidates;
};

PictureColours picture_colours(const std::vector<std::uint8_t>& screen, const Reduction& how) {
  PictureColours out;
  out.light = screen_light(screen);
  out.all = candidates_for(how.levels);
  // The nearest colours are searched for on 5 bits a channel, or 4 for
  // pictures of very many colours (the search is linear in the cells).
  const std::vector<std::uint32_t> colours = screen_colours(screen);
  out.same = same_as_neighbours(colours);
  out.flat = flat_elements(screen, colours, out.same);
  const ColourCells fine = colour_cells(out.light, screen, out.flat, 5);
  const ColourCells four = coarser(fine);
  out.count = cells_used(fine);
  // In a picture of many colours, colours of only a few elements are left
  // out of the searches (those of fewer than 8 elements on 5 or 4 bits, of
  // fewer than 50 on 3): they are noise, or edges between areas, which
  // dithering mixes anyway, and each costs a search as much as a colour
  // of thousands of elements.
  const bool many = out.count > kManyColours;
  const ColourCells& nearest_cells = out.count > 4096 ? four : fine;
  const ColourCells three = coarser(four);
  out.histogram = histogram_of(nearest_cells, many ? 8 : 1);
  out.candidates = candidates_near(screen, out.all);
  if (how.dither) {
    out.coarse = histogram_of(three, many ? 50 : 1);
    out.marks = element_marks(colours, out.light, out.flat);
  }
  // In a picture of few colours (a drawing, a screenshot, a sprite) a
  // colour is an area's, and a small vivid one is weighed as the eye sees
  // it; in a photograph a colour is a sliver of a shaded area, whose size
  // its cell does not tell.
  if (!many) {
    out.histogram = seen_weighted(out.histogram, flat_counts_of(nearest_cells, 1));
    if (how.dither) out.coarse = seen_weighted(out.coarse, flat_counts_of(three, 1));
  }
  return out;
}

// The palettes dithering tries, each sorted, and one that repeats an
// earlier one left empty: the colours nearest to the picture's
// (`nearest`), with any slots left given to colours around them; the
// colours chosen for the picture's colours moved a little each way, which
// brackets its large areas (a dark background, a sky) with colours to mix
// them from; those chosen for its colours made more vivid, lighter and
// darker, which reach its vivid edges; and those swapped for the same with
// the vivid colours weighing more, for a picture of many vivid hues
// (brushes of every paint), where a palette for its large dull areas
// leaves out a hue that no mix of the others reaches (a yellow brush would
// come out beige).
std::array<std::vector<int>, 4> palettes_to_try(const PictureColours& p, std::vector<int> nearest,
                                                CostTable& table) {
  if (nearest.size() < 16)
    nearest = choose_palette(spread_out(p.histogram), p.candidates, p.all, nearest, table);
  std::vector<int> around = choose_palette(spread_out(p.coarse), p.candidates, p.all, {}, table);
  std::vector<int> vivid = choose_palette(pushed_out(p.coarse, 0), p.candidates, p.all, {}, table);
  std::vector<int> vivid_first =
      choose_palette(pushed_out(p.coarse, kVividFirst), p.candidates, p.all, vivid, table);
  std::array<std::vector<int>, 4> out{std::move(nearest), std::move(around), std::move(vivid),
                                      std::move(vivid_first)};
  for (std::vector<int>& colours : out) std::sort(colours.begin(), colours.end());
  for (std::size_t k = 1; k < out.size(); ++k) {
    if (std::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(k), out[k]) !=
        out.begin() + static_cast<std::ptrdiff_t>(k))
      out[k].clear();
  }
  return out;
}

// The ditherings tried on the trial rows, and the one that looked closest
// to the picture there, with its strength and its trial.
class Trials {
 public:
  Trials(const std::vector<LinearRgb>& light, const std::vector<std::uint8_t>& marks, Grid grid,
         SeenColourCache& seen_colours)
      : light_(light), marks_(marks), grid_(grid), seen_colours_(seen_colours) {
    const std::vector<LabF> picture_seen = trial_rows_seen(light);
    picture_seen_.resize(picture_seen.size());
    std::transform(picture_seen.begin(), picture_seen.end(), picture_seen_.begin(), reference_of);
  }

  void add(const ChosenPalette& chosen) {
    ditherings_.emplace_back(light_, marks_, grid_, seen_colours_, chosen.colours, chosen.light,
                             chosen.lab);
    words_.push_back(chosen.words);
  }

  // Dithering d tried at `strength`, in `scratch`; it becomes the best
  // when it looks closer than the best so far by the fraction `by`.
  void run(std::size_t d, Strength strength, Indices* scratch, float by = 0) {
    ditherings_[d].run(kTrialRows, strength, scratch);
    const float error = seen_error(picture_seen_, *scratch, ditherings_[d].palette_light());
    if (error < best_error_ * (1 - by)) {
      best_error_ = error, best_ = d, best_strength_ = strength;
      best_indices_ = *scratch;
    }
  }

  std::size_t size() const { return ditherings_.size(); }
  std::size_t best() const { return best_; }
  Strength best_strength() const { return best_strength_; }
  const Indices& best_indices() const { return best_indices_; }
  Dithering& dithering(std::size_t d) { return ditherings_[d]; }
  const PaletteWords& words(std::size_t d) const { return words_[d]; }

 private:
  const std::vector<LinearRgb>& light_;
  const std::vector<std::uint8_t>& marks_;
  Grid grid_;
  SeenColourCache& seen_colours_;
  std::vector<Reference> picture_seen_;
  std::vector<Dithering> ditherings_;
  std::vector<PaletteWords> words_;
  std::size_t best_ = 0;
  Strength best_strength_ = kStrengths.front();
  float best_error_ = std::numeric_limits<float>::max();
  Indices best_indices_;
};

// The elements the refinement leaves as dithering made them: what it took
// without dithering (flat areas and their borders), and every element off
// the screen's edge whose eight neighbours have its colour (a drawing's
// paper beside its anti-aliased strokes, which the search would dot with
// pale yellow to mix its faint warmth).
std::vector<bool> kept_as_dithered(const PictureColours& p, const Dithering& dithering) {
  std::vector<bool> kept = dithering.undithered();
  for (int y = 1; y + 1 < screen_height; ++y) {
    for (int x = 1; x + 1 < screen_width; ++x) {
      const auto i = static_cast<std::size_t>(element_index(x, y));
      if (p.same[i]) kept[i] = true;
    }
  }
  return kept;
}

// What the trials leave for the refinement: the chosen palette's light,
// and the elements the refinement leaves as they are.
struct Dithered {
  std::vector<LinearRgb> palette_light;
  std::vector<bool> kept;
};

// Each palette dithered on the trial rows, the closest again with the
// error capped higher, then mended and tried as strongly dithered; the
// pair that looks closest to the picture there dithers the whole screen,
// its palette and indices into `out`.
Dithered dither_trials(const std::vector<std::uint8_t>& screen, const PictureColours& p,
                       const std::array<std::vector<int>, 4>& palettes, Converted* out) {
  const Grid grid{p.count <= kFewColours ? 64 : 32};
  SeenColourCache seen_colours(p.light, grid);
  Trials trials(p.light, p.marks, grid, seen_colours);
  for (const std::vector<int>& colours : palettes) {
    if (!colours.empty()) trials.add(chosen_palette(colours, p.all));
  }
  for (std::size_t d = 0; d < trials.size(); ++d) trials.run(d, kStrengths.front(), &out->indices);
  const std::size_t closest = trials.best();
  for (std::size_t k = 1; k < kStrengths.size(); ++k)
    trials.run(closest, kStrengths[k], &out->indices);
  // Mended, and mended again while the mend looked closer: with one
  // newcomer, and with as many as there are areas for.
  for (int round = 0; round < kMendRounds && !trials.best_indices().empty(); ++round) {
    const std::size_t best = trials.best();
    const std::vector<std::uint16_t> colours = trials.dithering(best).palette_colours();
    const std::vector<LinearRgb> light = trials.dithering(best).palette_light();
    const std::vector<float> worth = slot_worth(p.histogram, colours, p.all);
    const std::vector<int> one =
        mended(screen, p.light, trials.best_indices(), colours, light, p.all, worth, 1);
    if (one.empty()) break;
    const std::vector<int> more =
        mended(screen, p.light, trials.best_indices(), colours, light, p.all, worth);
    const Strength strength = trials.best_strength();
    for (const std::vector<int>* mend : {&one, &more}) {
      if (mend == &more && more == one) break;
      trials.add(chosen_palette(*mend, p.all));
      trials.run(trials.size() - 1, strength, &out->indices, round == 0 ? 0 : kMendAgainBy);
    }
    if (trials.best() == best) break;
  }
  out->palette = trials.words(trials.best());
  trials.dithering(trials.best())
      .run(Rows{0, screen_height}, trials.best_strength(), &out->indices);
  const Dithering& chosen = trials.dithering(trials.best());
  return {chosen.palette_light(), kept_as_dithered(p, chosen)};
}

// The best dithering, then refined as the eye sees it. The trials'
// caches and tables are freed before the refinement makes its planes,
// which then take their memory.
void dither_best(const std::vector<std::uint8_t>& screen, const PictureColours& p,
                 const std::array<std::vector<int>, 4>& palettes, Converted* out) {
  const Dithered dithered = dither_trials(screen, p, palettes, out);
  refine_as_seen(p.light, dithered.kept, dithered.palette_light, &out->indices);
}

}  // namespace
}  // namespace velk::img::reduction

namespace velk::img {

Converted reduce_colours(const std::vector<std::uint8_t>& screen, const Reduction& how) {
  namespace r = reduction;
  Converted out;
  out.indices.resize(r::kPixels);
  if (r::take_grid_colours(screen, how.levels, &out)) return out;
  const r::PictureColours picture = r::picture_colours(screen, how);
  // The searches' largest table, made once: the nearest colours', and when
  // dithered those for the coarse colours moved six ways.
  // (It is freed before the ditherings, whose tables and planes then take
  // its memory rather than pages fresh from the system.)
  std::array<std::vector<int>, 4> palettes;
  {
    r::CostTable table;
    table.room(picture.candidates.size() *
               std::max(picture.histogram.colours.size(), 7 * picture.coarse.colours.size()));
    std::vector<int> nearest =
        r::choose_palette(picture.histogram, picture.candidates, picture.all, {}, table);
    if (!how.dither) {
      const r::ChosenPalette chosen = r::chosen_palette(nearest, picture.all);
      out.palette = chosen.words;
      r::remap(picture.light, chosen.lab, &out.indices);
      return out;
    }
    palettes = r::palettes_to_try(picture, std::move(nearest), table);
  }
  r::dither_best(screen, picture, palettes, &out);
  return out;
}

}  // namespace velk::img
