// SPDX-License-Identifier: GPL-3.0-or-later
// The mend of a palette on small crafted trials: an area of a colour the
// palette cannot mix, large enough to count (a hundredth of the trial
// rows), gets a console colour of its own, in a new slot while there is
// room and in the slot the trial used least when the palette is full; the
// worst areas first, three at most; an area the palette can mix, or one
// too small, gets nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "reduction/mend.h"
#include "reduction/screen.h"

namespace velk::img::reduction {
namespace {

const Candidates& measured() {
  static const Candidates all = candidates_for(Levels::measured);
  return all;
}

constexpr int kRed = 7 << 6, kGreen = 7 << 3, kBlue = 7, kYellow = kRed | kGreen, kBlack = 0,
              kWhite = 511;

// A screen of console colours (by column), and the trial's indices: each
// element shows the palette slot `shown` gives it.
struct Trial {
  std::vector<std::uint8_t> screen;
  std::vector<LinearRgb> light;
  Indices indices;
};

Trial trial_of(const std::function<int(int x)>& colour_at,
               const std::function<std::uint8_t(std::size_t i)>& shown) {
  Trial t;
  for (std::size_t i = 0; i < kPixels; ++i) {
    const int c = colour_at(static_cast<int>(i % screen_width));
    const Rgb rgb = word_to_rgb(candidate_word(c), Levels::measured);
    t.screen.insert(t.screen.end(), {rgb.r, rgb.g, rgb.b, 255});
    t.light.push_back(measured().linear[static_cast<std::size_t>(c)]);
    t.indices.push_back(shown(i));
  }
  return t;
}

std::vector<LinearRgb> light_of(const std::vector<std::uint16_t>& palette) {
  std::vector<LinearRgb> out(palette.size());
  std::transform(palette.begin(), palette.end(), out.begin(),
                 [](std::uint16_t c) { return measured().linear[c]; });
  return out;
}

TEST(Mended, GivesAnAreaThePaletteCannotMixAColourOfItsOwn) {
  // Sixteen dim colours, none of which mixes a strong red or green.
  std::vector<std::uint16_t> dim(16);
  for (int k = 0; k < 16; ++k)
    dim[static_cast<std::size_t>(k)] =
        static_cast<std::uint16_t>((k & 3) << 6 | (k >> 2) << 3 | (k & 1));
  const std::vector<std::uint16_t> black_white = {kBlack, kWhite};
  struct Case {
    const char* title;
    std::function<int(int x)> colour_at;
    std::vector<std::uint16_t> palette;
    std::function<std::uint8_t(std::size_t i)> shown;
    std::vector<int> mended;
  };
  auto all_slot = [](std::uint8_t k) { return [k](std::size_t) { return k; }; };
  // Every slot but 9 shows some elements; 9 none.
  auto all_but_nine = [](std::size_t i) {
    return static_cast<std::uint8_t>(i % 16 == 9 ? 0 : i % 16);
  };
  std::vector<int> dim_with_red(dim.begin(), dim.end());
  dim_with_red[9] = kRed;
  const Case cases[] = {
      {"a red screen in black and white: red in a new slot",
       [](int) { return kRed; },
       black_white,
       all_slot(0),
       {kBlack, kWhite, kRed}},
      {"red in a full palette: in the slot the trial used least", [](int) { return kRed; }, dim,
       all_but_nine, dim_with_red},
      // 8 columns of red are 768 of the trial rows' 30720 elements, more
      // than a hundredth; the green area is ten times as large and as far
      // off, and comes first.
      {"the worst area first, then the next",
       [](int x) { return x < 8    ? kRed
                          : x < 88 ? kGreen
                                   : kWhite; },
       black_white,
       [](std::size_t i) { return static_cast<std::uint8_t>(i % screen_width < 88 ? 0 : 1); },
       {kBlack, kWhite, kGreen, kRed}},
      // Four areas shown black, the worst (the most elements, and the
      // farthest from black) first: the blue one, fourth, gets nothing.
      {"three newcomers at most",
       [](int x) {
         return x < 60 ? kYellow : x < 100 ? kGreen : x < 124 ? kRed : x < 136 ? kBlue : kWhite;
       },
       black_white,
       [](std::size_t i) { return static_cast<std::uint8_t>(i % screen_width < 136 ? 0 : 1); },
       {kBlack, kWhite, kYellow, kGreen, kRed}},
      {"a red area of 8 columns",
       [](int x) { return x < 8 ? kRed : kWhite; },
       black_white,
       [](std::size_t i) { return static_cast<std::uint8_t>(i % screen_width < 8 ? 0 : 1); },
       {kBlack, kWhite, kRed}},
      // 2 columns are 192 elements, less than a hundredth.
      {"a red area too small to count",
       [](int x) { return x < 2 ? kRed : kWhite; },
       black_white,
       [](std::size_t i) { return static_cast<std::uint8_t>(i % screen_width < 2 ? 0 : 1); },
       {}},
      // Grey is a mix of black and white, however badly the trial showed it.
      {"grey, which black and white mix", [](int) { return 73 * 3; }, black_white, all_slot(0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const Trial t = trial_of(c.colour_at, c.shown);
    EXPECT_EQ(mended(t.screen, t.light, t.indices, c.palette, light_of(c.palette), measured()),
              c.mended);
  }
}

}  // namespace
}  // namespace velk::img::reduction
