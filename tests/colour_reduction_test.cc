// SPDX-License-Identifier: GPL-3.0-or-later
// Qualities of the colour reduction on small made-up pictures: a picture on
// the console's grid comes back exactly, a gradient gets every palette slot,
// flat parts of line art get no dither noise, a dark background keeps its hue,
// a picture of very many colours keeps its colours, vivid brushes among dull
// colours keep theirs, and so does a cream sky over vivid bands.
#include "colour_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "colour_space.h"
#include "support/painted_screen.h"

namespace velk::img {
namespace {

using test::Painter;
using test::screen_of;

Rgb shown_at(const Converted& c, int x, int y) {
  return word_to_rgb(c.palette[c.indices[element_index(x, y)]], Levels::measured);
}

// 16 blocks of 16 different console colours, drawn in either levels.
TEST(ColourReduction, APictureOnTheGridComesBackExactly) {
  const std::uint16_t words[16] = {0x0000, 0x0EEE, 0x000E, 0x00E0, 0x0E00, 0x0246, 0x0642, 0x0424,
                                   0x0888, 0x02A8, 0x0C60, 0x060C, 0x0222, 0x0AAA, 0x0CC2, 0x084A};
  for (const Levels drawn : {Levels::measured, Levels::even}) {
    for (const bool dither : {true, false}) {
      auto word_at = [&](int x, int y) { return words[(x / 80 + (y / 60) * 4) % 16]; };
      const Converted c =
          reduce_colours(screen_of([&](int x, int y) { return word_to_rgb(word_at(x, y), drawn); }),
                         {.dither = dither, .levels = Levels::measured});
      for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
          ASSERT_EQ(c.palette[c.indices[element_index(x, y)]], word_at(x, y))
              << "at " << x << "," << y << (drawn == Levels::even ? " (even levels)" : "");
        }
      }
    }
  }
}

// A smooth gradient between two colours has far more than 16 console
// colours worth mixing: every slot is used, and used in the picture.
TEST(ColourReduction, AGradientUsesEveryPaletteSlot) {
  const std::vector<Painter> gradients = {
      [](int x, int) {
        return Rgb{static_cast<std::uint8_t>(11 + x * 236 / 319),
                   static_cast<std::uint8_t>(26 + x * 152 / 319),
                   static_cast<std::uint8_t>(74 + x * 29 / 319)};
      },
      [](int x, int y) {  // a skin tone, radial
        const double r = std::min(1.0, std::hypot(x - 160, y - 120) / 200);
        return Rgb{static_cast<std::uint8_t>(243 - r * 121),
                   static_cast<std::uint8_t>(210 - r * 136),
                   static_cast<std::uint8_t>(184 - r * 134)};
      }};
  for (const Painter& paint : gradients) {
    const Converted c = reduce_colours(screen_of(paint), {.dither = true});
    const std::set<std::uint16_t> words(c.palette.begin(), c.palette.end());
    const std::set<std::uint8_t> indices(c.indices.begin(), c.indices.end());
    EXPECT_EQ(words.size(), 16U) << "palette slots left empty";
    EXPECT_GE(indices.size(), 12U) << "palette colours the picture never shows";
  }
}

// Anti-aliased strokes on a flat background with a flat coloured box: every
// element whose neighbourhood is flat shows the same colour as every other
// element of its source colour.
TEST(ColourReduction, FlatPartsOfLineArtGetNoDitherNoise) {
  const Rgb paper{253, 253, 248}, ink{26, 26, 26}, box{200, 16, 46};
  auto coverage = [](int x, int y) {
    // A ring of radius 60 around (100, 120) and a slanted line, 3 wide.
    const double ring = std::abs(std::hypot(x + 0.5 - 100, y + 0.5 - 120) - 60);
    const double line = std::abs((x + 0.5 - 180) - 0.6 * (y + 0.5 - 20)) / std::hypot(1.0, 0.6);
    return std::clamp(2.0 - std::min(ring, line), 0.0, 1.0);
  };
  const Painter paint = [&](int x, int y) {
    if (x >= 220 && x < 300 && y >= 170 && y < 220) return box;
    const double a = coverage(x, y);
    auto mix = [a](int p, int i) {
      return static_cast<std::uint8_t>(std::lround(p + a * (i - p)));
    };
    return Rgb{mix(paper.r, ink.r), mix(paper.g, ink.g), mix(paper.b, ink.b)};
  };
  const std::vector<std::uint8_t> screen = screen_of(paint);
  const Converted c = reduce_colours(screen, {.dither = true});
  std::map<std::uint32_t, std::set<std::uint32_t>> shown_for;
  int flat = 0;
  for (int y = 1; y + 1 < screen_height; ++y) {
    for (int x = 1; x + 1 < screen_width; ++x) {
      const Rgb here = paint(x, y);
      bool same = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) same = same && paint(x + dx, y + dy) == here;
      }
      if (!same) continue;
      ++flat;
      const Rgb s = shown_at(c, x, y);
      shown_for[static_cast<std::uint32_t>(here.r << 16 | here.g << 8 | here.b)].insert(
          static_cast<std::uint32_t>(s.r << 16 | s.g << 8 | s.b));
    }
  }
  ASSERT_GT(flat, 60000) << "the picture is not mostly flat";
  for (const auto& [source, shown] : shown_for) {
    EXPECT_EQ(shown.size(), 1U) << "flat colour " << std::hex << source << " is dithered";
  }
}

// A near-black, slightly warm background around a bright blue picture
// stays near-black and warm, not blue: without dithering it may go black;
// dithered, it must be mixed of colours that lean warm, as it does.
TEST(ColourReduction, ADarkBackgroundKeepsItsHue) {
  const Painter paint = [](int x, int y) {
    if (x >= 100 && x < 220 && y >= 60 && y < 180) {
      return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y + 40), 200};
    }
    return Rgb{24, 20, 16};
  };
  for (const bool dither : {false, true}) {
    const Converted c = reduce_colours(screen_of(paint), {.dither = dither});
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const Rgb s = shown_at(c, x, y);
        r += s.r, g += s.g, b += s.b;
      }
    }
    if (dither) {
      EXPECT_GT(r, b) << "dithered: the background is not warm";
      EXPECT_GE(g, b) << "dithered: the background turned blue";
    } else {
      EXPECT_GE(r, b) << "not dithered: the background turned blue";
    }
  }
}

// Four areas of different colours, each noisy enough that the picture has
// thousands of colours even on 5 bits a channel (it is searched on a coarser
// histogram): each area keeps its mean colour, dithered or not.
TEST(ColourReduction, APictureOfVeryManyColoursKeepsItsColours) {
  const Rgb bases[4] = {{200, 60, 40}, {40, 180, 70}, {50, 70, 200}, {150, 150, 150}};
  auto area_of = [](int x, int y) { return (x < 160 ? 0 : 1) + (y < 120 ? 0 : 2); };
  const Painter paint = [&](int x, int y) {
    const Rgb& base = bases[area_of(x, y)];
    auto noisy = [&](std::uint8_t v, unsigned salt) {
      const unsigned h = (static_cast<unsigned>(x) * 73856093U) ^
                         (static_cast<unsigned>(y) * 19349663U) ^ (salt * 83492791U);
      return static_cast<std::uint8_t>(std::clamp(v + static_cast<int>(h % 97) - 48, 0, 255));
    };
    return Rgb{noisy(base.r, 1), noisy(base.g, 2), noisy(base.b, 3)};
  };
  const std::vector<std::uint8_t> screen = screen_of(paint);
  std::set<int> cells;
  for (std::size_t i = 0; i < screen.size(); i += 4)
    cells.insert(screen[i] >> 3 << 10 | screen[i + 1] >> 3 << 5 | screen[i + 2] >> 3);
  ASSERT_GT(cells.size(), 4096U) << "the picture is not one of very many colours";
  // Means in linear light, which dithering keeps (it mixes light, not
  // sRGB values).
  for (const bool dither : {true, false}) {
    const Converted c = reduce_colours(screen, {.dither = dither});
    double want[4][3] = {}, got[4][3] = {};
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const int a = area_of(x, y);
        const Rgb p = paint(x, y), s = shown_at(c, x, y);
        const std::uint8_t wanted[3] = {p.r, p.g, p.b}, shown[3] = {s.r, s.g, s.b};
        for (int ch = 0; ch < 3; ++ch) {
          want[a][ch] += srgb_to_linear(wanted[ch]);
          got[a][ch] += srgb_to_linear(shown[ch]);
        }
      }
    }
    constexpr double kElements = screen_width * screen_height / 4.0;
    for (int a = 0; a < 4; ++a) {
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(got[a][ch] / kElements, want[a][ch] / kElements, dither ? 0.03 : 0.08)
            << "area " << a << ", channel " << ch << (dither ? ", dithered" : "");
      }
    }
  }
}

// Brushes of vivid paint, shaded top to bottom, before a workbench of
// large dull areas, all of many colours: dithered, each brush keeps its
// mean colour, even one whose hue is far from every colour the large
// areas want (the pink would otherwise be mixed from mauve and come out
// dull).
const Rgb kBrushPaints[4] = {{204, 178, 24}, {244, 72, 165}, {15, 177, 174}, {228, 24, 70}};

int brush_at(int x, int y) {
  return y >= 70 && y < 170 && x % 80 >= 20 && x % 80 < 60 ? x / 80 : -1;
}

// The brushes and the bench, as a painter.
Painter vivid_brushes() {
  return [](int x, int y) {
    const Rgb bench[6] = {{140, 74, 38}, {81, 51, 37},  {29, 21, 23},
                          {33, 87, 177}, {19, 56, 120}, {246, 217, 162}};
    const unsigned h =
        (static_cast<unsigned>(x) * 73856093U) ^ (static_cast<unsigned>(y) * 19349663U);
    auto noisy = [&](int v, unsigned salt, int by) {
      return static_cast<std::uint8_t>(
          std::clamp(v + static_cast<int>((h >> salt) % (2U * by + 1)) - by, 0, 255));
    };
    const int brush = brush_at(x, y);
    if (brush >= 0) {
      const Rgb& c = kBrushPaints[brush];
      const double shade = 1 - 0.6 * ((y - 70) / 100.0);
      auto shaded = [&](std::uint8_t v) { return static_cast<int>(v * shade); };
      return Rgb{noisy(shaded(c.r), 0, 10), noisy(shaded(c.g), 5, 10), noisy(shaded(c.b), 10, 10)};
    }
    const int t = y / 4;
    const Rgb& b = bench[x * 6 / screen_width];
    return Rgb{noisy(b.r - t, 0, 15), noisy(b.g - t / 3, 5, 15), noisy(b.b - t / 2, 10, 15)};
  };
}

TEST(ColourReduction, VividBrushesAmongDullColoursKeepTheirColour) {
  const Painter paint = vivid_brushes();
  const Converted c = reduce_colours(screen_of(paint), {.dither = true});
  for (int brush = 0; brush < 4; ++brush) {
    double want[3] = {}, got[3] = {};
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        if (brush_at(x, y) != brush) continue;
        const Rgb p = paint(x, y), s = shown_at(c, x, y);
        const std::uint8_t wanted[3] = {p.r, p.g, p.b}, shown[3] = {s.r, s.g, s.b};
        for (int ch = 0; ch < 3; ++ch) {
          want[ch] += srgb_to_linear(wanted[ch]);
          got[ch] += srgb_to_linear(shown[ch]);
        }
      }
    }
    constexpr double kElements = 40 * 100;
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(got[ch] / kElements, want[ch] / kElements, 0.04)
          << "brush " << brush << ", channel " << ch;
    }
  }
}

// A warm cream sky over bands of vivid colours: the palettes chosen for
// the picture's colours mix the sky from greys and pale yellows, which
// cannot make its red stronger than its green, and it would look grey;
// mended, the sky keeps its mean colour.
TEST(ColourReduction, ACreamSkyKeepsItsWarmth) {
  const Rgb bands[6] = {{214, 170, 40}, {230, 40, 50},  {40, 150, 150},
                        {40, 90, 60},   {200, 60, 120}, {120, 170, 60}};
  constexpr int kSky = 100;  // rows
  const Painter paint = [&](int x, int y) {
    const unsigned h =
        (static_cast<unsigned>(x) * 73856093U) ^ (static_cast<unsigned>(y) * 19349663U);
    auto noisy = [&](int v, unsigned salt) {
      return static_cast<std::uint8_t>(
          std::clamp(v + static_cast<int>((h >> salt) % 21) - 10, 0, 255));
    };
    if (y < kSky) {
      const int t = y * 20 / kSky;
      return Rgb{noisy(246 - t / 2, 0), noisy(236 - t, 5), noisy(205 - t, 10)};
    }
    const Rgb& c = bands[x * 6 / screen_width];
    const int t = (y - kSky) * 30 / (screen_height - kSky);
    return Rgb{noisy(c.r - t, 0), noisy(c.g - t, 5), noisy(c.b - t, 10)};
  };
  const Converted c = reduce_colours(screen_of(paint), {.dither = true});
  double want[3] = {}, got[3] = {};
  for (int y = 0; y < kSky; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const Rgb p = paint(x, y), s = shown_at(c, x, y);
      const std::uint8_t wanted[3] = {p.r, p.g, p.b}, shown[3] = {s.r, s.g, s.b};
      for (int ch = 0; ch < 3; ++ch) {
        want[ch] += srgb_to_linear(wanted[ch]);
        got[ch] += srgb_to_linear(shown[ch]);
      }
    }
  }
  constexpr double kElements = kSky * screen_width;
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(got[ch] / kElements, want[ch] / kElements, 0.015) << "channel " << ch;
  }
}

}  // namespace
}  // namespace velk::img

namespace velk::img {
namespace {

// The exact output of the reduction, pinned: the palette words and every
// element of four pictures of different kinds, dithered and not, as one
// FNV-1a hash each. Any change of the bytes the import makes shows here,
// and a change meant to make them must change these values with it.
std::uint64_t fnv1a(const Converted& c) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto add = [&h](std::uint8_t byte) {
    h ^= byte;
    h *= 0x100000001b3ULL;
  };
  for (const std::uint16_t word : c.palette) {
    add(static_cast<std::uint8_t>(word >> 8));
    add(static_cast<std::uint8_t>(word & 0xFF));
  }
  for (const auto index : c.indices) add(static_cast<std::uint8_t>(index));
  return h;
}

// A repeatable noise, for pictures with the grain of a photograph.
std::uint8_t grain(int x, int y, int salt) {
  std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093U ^
                    static_cast<std::uint32_t>(y) * 19349663U ^
                    static_cast<std::uint32_t>(salt) * 83492791U;
  v ^= v >> 13;
  v *= 0x5bd1e995U;
  v ^= v >> 15;
  return static_cast<std::uint8_t>(v & 0x1F);
}

std::uint8_t channel(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

struct PinnedCase {
  const char* title;
  Painter paint;
  std::uint64_t dithered, exact;
};
void PrintTo(const PinnedCase& c, std::ostream* os) { *os << c.title; }

class PinnedOutput : public ::testing::TestWithParam<PinnedCase> {};

TEST_P(PinnedOutput, StaysByteForByte) {
  const PinnedCase& c = GetParam();
  const auto screen = screen_of(c.paint);
  EXPECT_EQ(fnv1a(reduce_colours(screen, {.dither = true})), c.dithered)
      << std::hex << "0x" << fnv1a(reduce_colours(screen, {.dither = true}));
  EXPECT_EQ(fnv1a(reduce_colours(screen, {.dither = false})), c.exact)
      << std::hex << "0x" << fnv1a(reduce_colours(screen, {.dither = false}));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PinnedOutput,
    ::testing::Values(
        // A landscape: a sky gradient over a green and brown ground, grainy.
        PinnedCase{"GrainyLandscape",
                   [](int x, int y) {
                     const int g = grain(x, y, 1);
                     if (y < 120)
                       return Rgb{channel(90 + y / 2 + g), channel(140 + y / 3 + g), 230};
                     return Rgb{channel(60 + x / 6 + g), channel(110 - (y - 120) / 4 + g),
                                channel(40 + g)};
                   },
                   0x633f6169928d4718ULL, 0xa396b257cc86c6b1ULL},
        // Line art: black strokes on white with a red and a blue fill.
        PinnedCase{"LineArt",
                   [](int x, int y) {
                     if ((x % 40) < 2 || (y % 30) < 2) return Rgb{0, 0, 0};
                     if (x > 200 && y > 150) return Rgb{200, 30, 30};
                     if (x < 80 && y < 60) return Rgb{30, 60, 200};
                     return Rgb{255, 255, 255};
                   },
                   0x126fd6ef9ff65a9bULL, 0x6239072b9d6fe96dULL},
        // Dark, saturated colours: a navy area and a dark green corner.
        PinnedCase{"DarkSaturated",
                   [](int x, int y) {
                     const int g = grain(x, y, 2) / 4;
                     if (x + y < 160) return Rgb{channel(20 + g), channel(60 + g), channel(25 + g)};
                     return Rgb{channel(18 + g), channel(24 + g), channel(46 + g + x / 20)};
                   },
                   0x7833cb0c810ea4d8ULL, 0x377d24e77a515803ULL},
        // Vivid brushes before a dull bench (as in the test above).
        PinnedCase{"VividBrushes", vivid_brushes(), 0xdfda1513f6a0e3ffULL, 0xb264937e9b27f2f5ULL},
        // Very many colours: hue around, lightness down.
        PinnedCase{"ManyColours",
                   [](int x, int y) {
                     return Rgb{channel(x * 255 / 319), channel(y * 255 / 239),
                                channel(255 - (x + y) * 255 / 558 + grain(x, y, 3))};
                   },
                   0xed95e329be37dfd2ULL, 0xbb9599c452cf183ULL}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk::img
