// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest palette colour, against a search through every slot: by the
// eye-weighted distance, and by CIEDE2000 among the three nearest by it
// that are in doubt (at most 1.4 times as far as the nearest), over random
// palettes of every size from 1 to 16 and random colours (of slots as near,
// the first); and a screen of palette colours mapped without dithering
// comes back as their slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "colour_difference.h"
#include "reduction/candidates.h"
#include "reduction/nearest.h"
#include "reduction/screen.h"

namespace velk::img::reduction {
namespace {

// The slots in order of their eye-weighted distance from p, of slots as
// near the first.
std::vector<std::uint8_t> slots_by_distance(const Reference& p, const std::vector<LabF>& palette) {
  std::vector<std::uint8_t> slots(palette.size());
  std::iota(slots.begin(), slots.end(), std::uint8_t{0});
  std::stable_sort(slots.begin(), slots.end(), [&](std::uint8_t x, std::uint8_t y) {
    return eye_distance2(p, palette[x]) < eye_distance2(p, palette[y]);
  });
  return slots;
}

TEST(Nearest, AgreesWithASearchThroughEverySlot) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> l(0, 100), ab(-90, 90);
  auto colour = [&] { return LabF{l(random), ab(random), ab(random)}; };
  int decided_by_ciede2000 = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    std::vector<LabF> palette(static_cast<std::size_t>(1 + trial % 16));
    // Some palettes of colours close together, where the nearest ones are
    // in doubt.
    const LabF centre = colour();
    for (LabF& c : palette) {
      c = trial % 3 == 0 ? LabF{centre.l + ab(random) / 10, centre.a + ab(random) / 10,
                                centre.b + ab(random) / 10}
                         : colour();
    }
    LabF wanted = trial % 3 == 0 ? centre : colour();
    // And some with a colour twice, wanted exactly: of slots as near, the
    // first.
    if (trial % 5 == 1 && palette.size() > 2) {
      palette.back() = palette[1];
      wanted = palette[1];
    }
    const Reference p = reference_of(wanted);
    const std::vector<std::uint8_t> order = slots_by_distance(p, palette);
    ASSERT_EQ(nearest_of(p, PaletteColumns(palette)), order[0]) << "trial " << trial;

    // Of the three nearest, those in doubt; the least CIEDE2000 of them.
    std::uint8_t want = order[0];
    const float nearest_d = eye_distance2(p, palette[order[0]]);
    for (std::size_t j = 1; j < std::min<std::size_t>(3, order.size()); ++j) {
      if (eye_distance2(p, palette[order[j]]) > 2 * nearest_d) break;
      if (ciede2000_squared(wanted, palette[order[j]]) < ciede2000_squared(wanted, palette[want]))
        want = order[j];
    }
    decided_by_ciede2000 += want != order[0];
    int asked = 0;
    const std::uint8_t got = nearest_by_ciede2000(p, PaletteColumns(palette), [&](std::size_t k) {
      ++asked;
      return ciede2000_squared(wanted, palette[k]);
    });
    ASSERT_EQ(got, want) << "trial " << trial << ", " << palette.size() << " colours";
    ASSERT_LE(asked, 3) << "CIEDE2000 reckoned more often than the three nearest need";
  }
  // The cases must reach the choice by CIEDE2000, or they test half of it.
  EXPECT_GT(decided_by_ciede2000, 100);
}

TEST(Remap, MapsEachElementOfPaletteColoursToItsSlot) {
  const Candidates all = candidates_for(Levels::measured);
  const std::vector<int> colours = {0, 7, 56, 73, 146, 200, 219, 300, 365, 448, 511};
  std::vector<LabF> palette(colours.size());
  std::transform(colours.begin(), colours.end(), palette.begin(),
                 [&](int c) { return all.lab[static_cast<std::size_t>(c)]; });
  std::vector<LinearRgb> light(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i)
    light[i] = all.linear[static_cast<std::size_t>(colours[i * 7 % colours.size()])];
  Indices indices(kPixels, 0xFF);
  remap(light, palette, &indices);
  for (std::size_t i = 0; i < kPixels; ++i) ASSERT_EQ(indices[i], i * 7 % colours.size()) << i;
}

}  // namespace
}  // namespace velk::img::reduction
