// SPDX-License-Identifier: GPL-3.0-or-later
// Hue kept where the picture has it, dithered: dark and mid-dark coloured
// areas, alone and beside bright ones, are mixed from colours around
// their own (not shown as one flat grey) and keep their mean colour in
// linear light; so does the dark green of a photograph; small vivid
// swatches of a screenshot keep their hue and most of their chroma.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "colour_reduction.h"
#include "colour_space.h"
#include "image_decode.h"
#include "support/painted_screen.h"

namespace velk::img {
namespace {

using test::Painter;
using test::screen_of;

// A repeatable grain of -by to +by, as a photograph's.
int grain(int x, int y, unsigned salt, int by) {
  std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093U ^
                    static_cast<std::uint32_t>(y) * 19349663U ^ salt * 83492791U;
  v ^= v >> 13;
  v *= 0x5bd1e995U;
  v ^= v >> 15;
  return static_cast<int>(v % (2U * static_cast<unsigned>(by) + 1)) - by;
}

std::uint8_t channel(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

Rgb grainy(const Rgb& c, int x, int y, int by) {
  return {channel(c.r + grain(x, y, 1, by)), channel(c.g + grain(x, y, 2, by)),
          channel(c.b + grain(x, y, 3, by))};
}

// A rectangle of the screen, [x0, x1) x [y0, y1).
struct Box {
  int x0, y0, x1, y1;
  bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

LinearRgb light_of(const Rgb& c) {
  return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)};
}

// What a reduced box shows against what its source wants: the means in
// linear light, how many palette colours it shows, and the longest run of
// one grey palette colour (equal levels, but not black, which any mix of
// a dark colour takes its share of) along a row.
struct BoxShown {
  LinearRgb want{0, 0, 0}, got{0, 0, 0};
  std::size_t colours = 0;
  int longest_grey_run = 0;
};

BoxShown box_shown(const Painter& paint, const Converted& c, const Box& box) {
  BoxShown out;
  std::set<std::uint16_t> words;
  double n = 0;
  double want[3] = {}, got[3] = {};
  for (int y = box.y0; y < box.y1; ++y) {
    int grey_run = 0;
    std::uint16_t last = 0xFFFF;
    for (int x = box.x0; x < box.x1; ++x) {
      const std::uint16_t word = c.palette[c.indices[element_index(x, y)]];
      const Rgb s = word_to_rgb(word, Levels::measured);
      const LinearRgb w = light_of(paint(x, y)), g = light_of(s);
      want[0] += w.r, want[1] += w.g, want[2] += w.b;
      got[0] += g.r, got[1] += g.g, got[2] += g.b;
      n += 1;
      words.insert(word);
      const bool grey = s.r == s.g && s.g == s.b && s.r > 0;
      grey_run = grey ? (word == last ? grey_run + 1 : 1) : 0;
      out.longest_grey_run = std::max(out.longest_grey_run, grey_run);
      last = word;
    }
  }
  out.want = {static_cast<float>(want[0] / n), static_cast<float>(want[1] / n),
              static_cast<float>(want[2] / n)};
  out.got = {static_cast<float>(got[0] / n), static_cast<float>(got[1] / n),
             static_cast<float>(got[2] / n)};
  out.colours = words.size();
  return out;
}

// How far apart the shown mean and the source's mean (both in linear
// light) look: CIE76 between their L*a*b*.
float mean_apart(const BoxShown& s) {
  const LabF x = linear_to_lab(s.want), y = linear_to_lab(s.got);
  return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}

// The CIELAB hue angle (degrees) and chroma of a colour in linear light.
struct HueChroma {
  float hue, chroma;
};

HueChroma hue_chroma(const LinearRgb& c) {
  const LabF lab = linear_to_lab(c);
  return {std::atan2(lab.b, lab.a) * 180.0F / 3.14159265F, std::hypot(lab.a, lab.b)};
}

float hue_apart(float x, float y) {
  const float d = std::abs(x - y);
  return std::min(d, 360 - d);
}

// Dark and mid-dark coloured areas (chroma well above the console's grey
// step), and a sunlit tan, each grainy as a photograph's: alone on the
// screen, as a block among bright areas (a sky, a sunlit wall, a red door,
// grass with flowers), which draw the palette's slots away from it, and
// as the darkest part of a picture of warm light colours. Each stays
// coloured: dithered (more than one colour), its mean in linear light
// within 3 (CIE76, in L*a*b*) of its source's (a flat 52-grey on navy is
// 21 off), and no grey run of more than 8 elements across it.
struct DarkArea {
  const char* title;
  Rgb colour;
};

constexpr DarkArea kDarkAreas[] = {
    {"DarkGreen", {30, 60, 25}},   {"Navy", {18, 24, 46}},     {"ShadedTan", {120, 92, 58}},
    {"OliveShadow", {58, 62, 30}}, {"Foliage", {80, 105, 60}}, {"SunlitTan", {200, 170, 125}},
};

struct Surroundings {
  const char* title;
  std::function<Painter(const Rgb&)> painter;
  Box area;
};

const Surroundings kSurroundings[] = {
    {"Alone",
     [](const Rgb& colour) { return [colour](int x, int y) { return grainy(colour, x, y, 4); }; },
     Box{8, 8, screen_width - 8, screen_height - 8}},
    {"BesideBrightAreas",
     [](const Rgb& colour) {
       return [colour](int x, int y) {
         if (x < 140 && y >= 100) return grainy(colour, x, y, 4);
         if (y < 100) {  // a sky, light towards the horizon
           const int t = y * 80 / 100;
           return grainy({channel(90 + t), channel(150 + t), channel(230 + t / 4)}, x, y, 6);
         }
         if (y >= 200) {  // sunlit grass with yellow flowers
           if ((x / 9 + y / 7) % 5 == 0) return grainy({235, 205, 40}, x, y, 10);
           return grainy({channel(90 + (x - 140) / 4), 170, 50}, x, y, 12);
         }
         if (x < 230) {  // a sunlit wall, warm, shaded down
           const int t = (y - 100);
           return grainy({channel(240 - t / 3), channel(215 - t / 2), channel(170 - t / 2)}, x, y,
                         6);
         }
         return grainy({channel(210 - (y - 100) / 2), 30, 40}, x, y, 8);  // a red door
       };
     },
     Box{8, 108, 132, screen_height - 8}},
    // The dark area as a background on the left of a sunlit picture of
    // warm light colours, with nothing darker than it: the palette has no
    // black to mix it from.
    {"BesideWarmLight",
     [](const Rgb& colour) {
       return [colour](int x, int y) {
         if (x < 110) return grainy(colour, x, y, 4);
         if ((x - 220) * (x - 220) + (y - 120) * (y - 120) < 900)
           return grainy({245, 240, 225}, x, y, 4);  // a white flower
         if (y > 170 && x > 140 && x < 260) return grainy({200, 40, 30}, x, y, 6);  // red petals
         const int t = y * 70 / screen_height;
         return grainy({channel(240 - t / 2), channel(160 - t), channel(40 - t / 3)}, x, y, 6);
       };
     },
     Box{8, 8, 102, screen_height - 8}},
};

TEST(ReductionHue, DarkColouredAreasStayColouredNotFlatGrey) {
  for (const DarkArea& dark : kDarkAreas) {
    for (const Surroundings& around : kSurroundings) {
      const Painter paint = around.painter(dark.colour);
      const Converted c = reduce_colours(screen_of(paint), {.dither = true});
      const BoxShown s = box_shown(paint, c, around.area);
      const std::string what = std::string(dark.title) + ", " + around.title;
      EXPECT_GE(s.colours, 2U) << what << ": one flat colour";
      EXPECT_LE(mean_apart(s), 3.0F)
          << what << ": the mean is off; wanted " << s.want.r << "," << s.want.g << "," << s.want.b
          << ", shown " << s.got.r << "," << s.got.g << "," << s.got.b;
      EXPECT_LE(s.longest_grey_run, 8) << what << ": a flat grey run";
    }
  }
}

// A screenshot: a light grey window with a darker title bar, rows of
// text-like dark strokes (anti-aliased, so of many greys), a selected blue
// button and a row of small swatches of vivid colour, 12 x 12 elements
// each. Every swatch keeps its hue, within 12 degrees of the CIELAB hue
// angle of its source's mean, and at least 3/4 of its chroma; so does the
// button.
struct Swatch {
  const char* title;
  Rgb colour;
  Box box;
};

const Swatch kSwatches[] = {
    {"red", {220, 40, 40}, {20, 150, 32, 162}},
    {"yellow", {240, 200, 30}, {40, 150, 52, 162}},
    {"blue", {40, 90, 220}, {60, 150, 72, 162}},
    {"green", {40, 170, 60}, {80, 150, 92, 162}},
    {"teal", {20, 150, 150}, {100, 150, 112, 162}},
    {"orange", {245, 130, 30}, {120, 150, 132, 162}},
    {"button", {50, 110, 210}, {200, 190, 260, 206}},
};

Painter screenshot() {
  return [](int x, int y) {
    for (const Swatch& s : kSwatches) {
      if (s.box.holds(x, y)) return s.colour;
    }
    if (y < 20) {  // the title bar, a slight gradient
      const int t = y * 30 / 20;
      return Rgb{channel(70 + t), channel(76 + t), channel(88 + t)};
    }
    // Text: rows of strokes 1 to 2 elements wide, anti-aliased, with gaps.
    const int line = (y - 30) / 14, in_line = (y - 30) % 14;
    if (y >= 30 && line < 8 && in_line < 8 && x >= 16 && x < 300) {
      const int glyph = (x - 16) % 7, word = ((x - 16) / 40 + line) % 5;
      const bool gap = word == 4 || glyph == 6;
      const double ink = gap                              ? 0
                         : (glyph == 0 || glyph == 4)     ? 1.0
                         : (in_line == 0 || in_line == 7) ? 0.8
                                                          : (glyph == 2 ? 0.45 : 0.1);
      const Rgb paper{236, 236, 236};
      auto mix = [ink](int p) {
        return channel(static_cast<int>(std::lround(p + ink * (30 - p))));
      };
      return Rgb{mix(paper.r), mix(paper.g), mix(paper.b)};
    }
    if (y >= 180 && y < 216 && x >= 190 && x < 310) return Rgb{200, 200, 204};  // a panel
    return Rgb{236, 236, 236};
  };
}

TEST(ReductionHue, SmallVividSwatchesKeepTheirHue) {
  const Painter paint = screenshot();
  const Converted c = reduce_colours(screen_of(paint), {.dither = true});
  for (const Swatch& s : kSwatches) {
    const BoxShown shown = box_shown(paint, c, s.box);
    const HueChroma want = hue_chroma(shown.want), got = hue_chroma(shown.got);
    EXPECT_LE(hue_apart(got.hue, want.hue), 12.0F)
        << s.title << ": hue " << got.hue << " for " << want.hue;
    EXPECT_GE(got.chroma, 0.75F * want.chroma)
        << s.title << ": chroma " << got.chroma << " for " << want.chroma;
  }
}

// A photograph (tests/golden/two-wings.png: dandelion seeds before orange
// flowers, a dark green background) whose darkest areas are a vivid dark
// green, darker than the picture's other colours. In blocks of 8 x 8
// elements whose source is clearly coloured (chroma of the mean over 12)
// and dark or mid-dark (L* under 65), no more than 20 of its 870 show a
// grey run of 8 (an area shown as one flat grey), and the hue of a block's
// mean is within 5 degrees of its source's on average. (Shown as one flat
// grey, 127 such blocks did, and the hue was 8.7 degrees off.)
TEST(ReductionHue, APhotographsDarkGreenStaysGreen) {
  const std::string path =
      (std::filesystem::path(VELK_SOURCE_DIR) / "tests" / "golden" / "two-wings.png").string();
  std::optional<Message> error;
  const std::optional<std::string> bytes = read_picture_file(path, &error);
  ASSERT_TRUE(bytes.has_value()) << path;
  const std::optional<Image> picture =
      decode_picture(*bytes, ShrinkLimit{screen_width, screen_height, false}, &error);
  ASSERT_TRUE(picture.has_value() && picture->width == screen_width &&
              picture->height == screen_height)
      << path;
  const Painter paint = [&](int x, int y) {
    const std::uint8_t* p = &picture->rgba[4 * static_cast<std::size_t>(element_index(x, y))];
    return Rgb{p[0], p[1], p[2]};
  };
  const Converted c = reduce_colours(picture->rgba, {.dither = true});
  int blocks = 0, grey = 0;
  float hue_off = 0;
  for (int y = 0; y < screen_height; y += 8) {
    for (int x = 0; x < screen_width; x += 8) {
      const BoxShown s = box_shown(paint, c, {x, y, x + 8, y + 8});
      const HueChroma want = hue_chroma(s.want);
      if (want.chroma <= 12 || linear_to_lab(s.want).l >= 65) continue;
      ++blocks;
      grey += s.longest_grey_run >= 8 ? 1 : 0;
      hue_off += hue_apart(hue_chroma(s.got).hue, want.hue);
    }
  }
  ASSERT_EQ(blocks, 870) << "not the picture measured";
  EXPECT_LE(grey, 20) << "blocks shown as a flat grey";
  EXPECT_LE(hue_off / static_cast<float>(blocks), 5.0F) << "the mean hue error, degrees";
}

// A faint olive glow on black, as a night sky's haze: its light no more
// than the console's first level above black in any channel, so that it
// is mixed from a few dots of that level in black. Error diffusion keeps
// the mean of each channel only if the debt a dot leaves is paid by the
// dark elements after it; dropped where the wanted light would go below
// black, the debt was forgiven and each channel got more dots than its
// share: the glow's blue came out at half as much again as its source's,
// a grey haze for an olive one. Each channel's mean in linear light is
// kept within a tenth of the source's, and the hue of the whole within 10
// degrees.
TEST(ReductionHue, AFaintGlowOnBlackKeepsItsColourInEveryChannel) {
  const Painter paint = [](int x, int y) {
    const float dx = static_cast<float>(x - 170) / 150, dy = static_cast<float>(y - 110) / 110;
    const float glow = std::max(0.0F, 1.0F - std::sqrt(dx * dx + dy * dy));
    return grainy(
        {channel(static_cast<int>(4 + 26 * glow)), channel(static_cast<int>(5 + 32 * glow)),
         channel(static_cast<int>(2 + 12 * glow))},
        x, y, 3);
  };
  const Converted c = reduce_colours(screen_of(paint), {.dither = true});
  const BoxShown s = box_shown(paint, c, {0, 0, screen_width, screen_height});
  const float want[] = {s.want.r, s.want.g, s.want.b}, got[] = {s.got.r, s.got.g, s.got.b};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(got[k], want[k], 0.1F * want[k]) << "channel "
                                                 << "RGB"[k] << " of the glow";
  }
  EXPECT_LE(hue_apart(hue_chroma(s.got).hue, hue_chroma(s.want).hue), 10.0F)
      << "hue " << hue_chroma(s.got).hue << " for " << hue_chroma(s.want).hue;
}

}  // namespace
}  // namespace velk::img
