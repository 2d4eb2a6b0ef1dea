// SPDX-License-Identifier: GPL-3.0-or-later
// Dithering: Floyd-Steinberg error diffusion in linear light, in
// serpentine order, the error carried into an element capped (higher
// between the console's far-apart light levels), the wanted light allowed
// a little below black (the debt of a dot in a near-black area is paid by
// the elements after it), the first row taking error from above as the
// others do. A flat area (flat_areas.h) whose colour
// the palette holds closely takes that colour and passes no error on, so
// drawings and text stay clean where they are flat; so does its border
// (the elements of its colour around it) where the palette holds its
// colour exactly, so that a picture's black bars stay black. The palette
// colour a wanted colour takes is the nearest by CIEDE2000 (as without
// dithering), looked up in a grid over linear light, each cell found once
// for its middle: neighbouring elements mostly want colours in the same
// few cells, and the grid's table (32 KiB at 32 steps) stays in the
// processor's nearest cache. The darkest cell, where the error of an area darker than
// the whole palette piles up, takes the palette's nearest colour in light
// when the eye's nearest lies far lighter (else the area shows as one flat
// grey).
#ifndef VELK3IMG_REDUCTION_DITHERING_H_
#define VELK3IMG_REDUCTION_DITHERING_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "colour_space.h"
#include "firmware/picture_format.h"
#include "reduction/nearest.h"
#include "reduction/screen.h"
#include "reduction/seen_colours.h"

namespace velk::img::reduction {

// How strongly dithering spreads the error: at most `cap` a channel, in
// linear light, carried into an element (past it, colours the palette
// cannot reach would pile up error into blotches); in a smooth part of the
// picture, up to half the gap between the palette's levels around the
// element's own when they are neighbouring levels of the console's and
// that is more: the light levels lie far apart (206 to 255 is two
// fifths of full light), and an error capped below half their gap never
// mixes in the other, which leaves a light gradient in bands of one
// colour.
struct Strength {
  float cap;
};

// What dithering marks on an element, one bit each.
enum ElementMark : std::uint8_t {
  // On the border of a flat area (`flat`, of flat_elements): not inside
  // one, with a neighbour inside one of its colour.
  kOnBorder = 1,
  // In a smooth part of the picture: its light within 0.01 of its
  // neighbours' before, after, above and below, in every channel (a
  // gradient, not the grain and texture of a photograph, where more error
  // makes blotches).
  kSmooth = 2,
  // Inside a flat area (flat_elements' own mark, kept here beside the
  // others so that dithering reads one byte an element).
  kFlat = 4,
};

// The marks of each element of a screen (its colours, of screen_colours;
// its light; and which are flat).
std::vector<std::uint8_t> element_marks(const std::vector<std::uint32_t>& colours,
                                        const std::vector<LinearRgb>& light,
                                        const std::vector<bool>& flat);

// Floyd-Steinberg error diffusion of a screen (its elements' light, and
// their marks) with one palette, over any rows, as often as asked: what it
// looks up is kept for the next time.
class Dithering {
 public:
  // The palette's console colours (numbered r << 6 | g << 3 | b), and
  // their light and L*a*b*.
  Dithering(const std::vector<LinearRgb>& light, const std::vector<std::uint8_t>& marks, Grid grid,
            SeenColourCache& seen, std::vector<std::uint16_t> palette_colours,
            std::vector<LinearRgb> palette_light, std::vector<LabF> palette);

  const std::vector<std::uint16_t>& palette_colours() const { return palette_colours_; }
  const std::vector<LinearRgb>& palette_light() const { return palette_light_; }

  // The rows dithered afresh, in serpentine order, into `out`.
  void run(Rows rows, Strength strength, Indices* out) { run(std::span(&rows, 1), strength, out); }

  // Bands of rows, each dithered afresh as `run` does one, side by side:
  // an element of each band in turn, so that the processor works on the
  // bands' error chains at once (each element waits on the one before it
  // in its own band alone). The same as running them one after another.
  void run(std::span<const Rows> bands, Strength strength, Indices* out);

  // Which elements the last runs took without dithering: flat ones whose
  // colour the palette holds closely, and borders it holds exactly.
  std::vector<bool> undithered() const;

 private:
  static constexpr std::uint8_t kUnknown = 0xFF, kNone = 0xFE;
  // A level of a channel in the palette: its light, and which of the
  // console's eight it is.
  struct Level {
    float light;
    int step;
  };

  static float gap_around(const std::vector<Level>& levels, float v);

  // What the last colour looked up took: flat elements and borders come
  // in runs of one colour.
  struct RunMemo {
    LinearRgb colour{};
    std::uint8_t taken = kUnknown;
    template <class Look>
    std::uint8_t take(const LinearRgb& c, Look look) {
      if (taken == kUnknown || c.r != colour.r || c.g != colour.g || c.b != colour.b)
        colour = c, taken = look();
      return taken;
    }
  };
  struct Band;

  LinearRgb want_at(const Band& band, std::size_t x, std::size_t i, std::uint8_t mark,
                    Strength strength) const;
  void look_ahead(Band& band, std::size_t step, Strength strength);
  void dither_element(Band& band, Strength strength, Indices* out);
  std::size_t cell_of(const LinearRgb& want) const;
  std::uint8_t nearest_in(std::size_t cell);
  std::uint8_t darkest_cell_pick(const LinearRgb& at, std::uint8_t k) const;
  std::uint8_t flat_take(std::size_t i, RunMemo& run);
  std::uint8_t border_take(std::size_t i, RunMemo& run);

  const std::vector<LinearRgb>& light_;
  const std::vector<std::uint8_t>& marks_;
  Grid grid_;
  SeenColourCache* seen_;
  std::vector<std::uint16_t> palette_colours_;
  std::vector<LinearRgb> palette_light_;
  std::vector<LabF> palette_;
  PaletteColumns columns_;                    // palette_'s
  std::array<std::vector<Level>, 3> levels_;  // of red, green, blue, sorted
  // How far below black the want of each channel may go: the debt a dot of
  // the darkest level above black leaves in a near-black area, kept up to
  // half of that dot, is paid back by the black elements after it.
  std::array<float, 3> below_black_{};
  std::vector<std::uint8_t> nearest_in_;
  std::vector<std::uint8_t> flat_takes_;  // made when first wanted (a photograph has none)
};

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_DITHERING_H_
