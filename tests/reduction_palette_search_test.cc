// SPDX-License-Identifier: GPL-3.0-or-later
// The palette search on small histograms: console colours with room to
// spare are each chosen; colours in two clusters each get their nearest
// console colour; the palette holds no colour twice, at most 16, only
// candidates; a palette begun with colours that cost nothing stays as
// begun.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reduction/palette_search.h"

namespace velk::img::reduction {
namespace {

const Candidates& measured() {
  static const Candidates all = candidates_for(Levels::measured);
  return all;
}

std::vector<int> every_colour() {
  std::vector<int> out(512);
  for (int c = 0; c < 512; ++c) out[static_cast<std::size_t>(c)] = c;
  return out;
}

Histogram histogram_of_colours(const std::vector<LabF>& colours, const std::vector<float>& weight) {
  Histogram h;
  for (const LabF& c : colours) h.colours.push_back(reference_of(c));
  h.weight = weight;
  return h;
}

// The eye-weighted distance from `colour` to its nearest palette colour.
float distance_to_palette(const LabF& colour, const std::vector<int>& palette) {
  float best = std::numeric_limits<float>::max();
  for (const int c : palette)
    best = std::min(best, std::sqrt(eye_distance2(reference_of(colour), measured().lab[c])));
  return best;
}

TEST(ChoosePalette, ChoosesEachConsoleColourOfAHistogramWithRoomToSpare) {
  struct Case {
    const char* title;
    std::vector<int> colours;
  };
  const Case cases[] = {
      {"one colour", {0x1A3}},
      {"black and white", {0, 511}},
      {"the eight corners", {0, 7, 56, 63, 448, 455, 504, 511}},
      {"greys", {0, 73, 146, 219, 292, 365, 438, 511}},
      {"twelve of every kind", {1, 30, 77, 100, 145, 200, 222, 260, 301, 399, 450, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<LabF> lab;
    std::vector<float> weight;
    for (std::size_t k = 0; k < c.colours.size(); ++k) {
      lab.push_back(measured().lab[static_cast<std::size_t>(c.colours[k])]);
      weight.push_back(static_cast<float>(100 + 37 * k));
    }
    CostTable table;
    const std::vector<int> palette =
        choose_palette(histogram_of_colours(lab, weight), every_colour(), measured(), {}, table);
    const std::set<int> chosen(palette.begin(), palette.end());
    EXPECT_LE(palette.size(), 16U);
    for (const int colour : c.colours) EXPECT_TRUE(chosen.count(colour)) << "colour " << colour;
  }
}

// Colours scattered a little around a dark blue and a pale yellow, the
// blue ones weighing ten times as much: they want only a few console
// colours, and each gets the console colour nearest to it.
TEST(ChoosePalette, GivesEachOfTwoClustersTheConsoleColoursNearestIt) {
  const LabF blue{25, 10, -45}, yellow{90, -5, 40};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> scatter(-4, 4);
  std::vector<LabF> lab;
  std::vector<float> weight;
  for (int k = 0; k < 60; ++k) {
    const LabF& centre = k % 2 == 0 ? blue : yellow;
    lab.push_back(
        {centre.l + scatter(random), centre.a + scatter(random), centre.b + scatter(random)});
    weight.push_back(k % 2 == 0 ? 1000.0F : 100.0F);
  }
  CostTable table;
  const std::vector<int> palette =
      choose_palette(histogram_of_colours(lab, weight), every_colour(), measured(), {}, table);
  for (const LabF& colour : lab) {
    EXPECT_EQ(distance_to_palette(colour, palette), distance_to_palette(colour, every_colour()))
        << colour.l << " " << colour.a << " " << colour.b;
  }
  EXPECT_LT(palette.size(), 16U) << "colours chosen that no colour is nearest";
}

// Random histograms and candidates, one table for every search as the
// reduction keeps it.
TEST(ChoosePalette, ChoosesDistinctCandidatesAtMostSixteen) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> l(0, 100), ab(-80, 80);
  CostTable table;
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::vector<LabF> lab;
    std::vector<float> weight;
    const int bins = 1 + trial * 7 % 90;
    for (int b = 0; b < bins; ++b) {
      lab.push_back({l(random), ab(random), ab(random)});
      weight.push_back(static_cast<float>(1 + random() % 500));
    }
    std::vector<int> candidates;
    for (int c = 0; c < 512; ++c) {
      if (random() % 4 == 0) candidates.push_back(c);
    }
    const std::vector<int> palette =
        choose_palette(histogram_of_colours(lab, weight), candidates, measured(), {}, table);
    ASSERT_FALSE(palette.empty());
    EXPECT_LE(palette.size(), 16U);
    EXPECT_EQ(std::set<int>(palette.begin(), palette.end()).size(), palette.size())
        << "a colour chosen twice";
    for (const int c : palette) {
      EXPECT_NE(std::find(candidates.begin(), candidates.end(), c), candidates.end())
          << c << " is not a candidate";
    }
  }
}

// A palette begun with the histogram's own console colours costs nothing
// already: it stays as begun, each candidate once, in the order given,
// without the colour that is not a candidate.
TEST(ChoosePalette, KeepsAPaletteBegunWithColoursThatCostNothing) {
  const std::vector<int> colours = {0x0C5, 0x123, 0x1F0};
  std::vector<LabF> lab(colours.size());
  std::transform(colours.begin(), colours.end(), lab.begin(),
                 [](int c) { return measured().lab[static_cast<std::size_t>(c)]; });
  std::vector<int> candidates;
  for (int c = 0; c < 512; ++c) {
    if (c != 0x1FF) candidates.push_back(c);
  }
  CostTable table;
  EXPECT_EQ(choose_palette(histogram_of_colours(lab, {5, 50, 500}), candidates, measured(),
                           {0x123, 0x1FF, 0x0C5, 0x123, 0x1F0}, table),
            (std::vector<int>{0x123, 0x0C5, 0x1F0}));
}

}  // namespace
}  // namespace velk::img::reduction
