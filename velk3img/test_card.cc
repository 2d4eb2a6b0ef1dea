// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "screen_geometry.h"

namespace velk::img {
namespace {

constexpr std::array<std::string_view, std::size(kTestCards)> kNames = {
    "crosshatch", "circles", "overscan", "greys", "bars", "bars75", "dots"};

// Group 1 (index 0) is black in every card: the console's backdrop, which
// shows where the picture ends, takes a colour of the palette, most often
// that one.
constexpr std::uint8_t kBlack = 0, kWhite = 1, kCircles = 2;
constexpr std::uint16_t kWhiteWord = palette_word(7, 7, 7);

// The crosshatch's cells are 20 lines tall: 12 rows of them on the screen.
constexpr double kCellLines = 20;

constexpr int kMiddleX = screen_width / 2, kMiddleY = screen_height / 2;

struct Canvas {
  Indices indices = Indices(static_cast<std::size_t>(screen_width) * screen_height, kBlack);

  void set(int x, int y, std::uint8_t index) {
    if (x >= 0 && x < screen_width && y >= 0 && y < screen_height) {
      indices[element_index(x, y)] = index;
    }
  }
  void row(int y, int left, int right, std::uint8_t index) {
    for (int x = left; x <= right; ++x) set(x, y, index);
  }
  void column(int x, int top, int bottom, std::uint8_t index) {
    for (int y = top; y <= bottom; ++y) set(x, y, index);
  }
};

// The crosshatch's lines: its vertical ones by element, its horizontal ones
// by line, about the element at the screen's centre (160, 120), a cell as
// wide on the screen as it is tall.
struct Grid {
  std::vector<int> columns, rows;
};

Grid grid_for(TvShape shape) {
  return {lines_about(kMiddleX, elements_across(kCellLines, shape), screen_width),
          lines_about(kMiddleY, kCellLines, screen_height)};
}

void draw_crosshatch(Canvas& canvas, const Grid& grid) {
  for (const int x : grid.columns) canvas.column(x, 0, screen_height - 1, kWhite);
  for (const int y : grid.rows) canvas.row(y, 0, screen_width - 1, kWhite);
}

// A circle's outline, round on the screen: every element that the circle
// passes through. Its centre (cx, cy) is in elements and lines, element x
// spanning x to x + 1; its radius in lines.
void draw_circle(Canvas& canvas, double cx, double cy, double radius, TvShape shape) {
  const double aspect = pixel_aspect(shape);
  const double across = elements_across(radius, shape);
  // The squared distance on the screen from the centre to a point.
  auto distance = [&](double x, double y) {
    return (x - cx) * aspect * (x - cx) * aspect + (y - cy) * (y - cy);
  };
  const double r2 = radius * radius;
  for (int y = static_cast<int>(std::floor(cy - radius)); y <= static_cast<int>(cy + radius); ++y) {
    for (int x = static_cast<int>(std::floor(cx - across)); x <= static_cast<int>(cx + across);
         ++x) {
      // The element's point nearest to the centre, and its corner farthest.
      const double near =
          distance(std::clamp(cx, 1.0 * x, x + 1.0), std::clamp(cy, 1.0 * y, y + 1.0));
      const double far =
          distance(cx - x > x + 1 - cx ? x : x + 1.0, cy - y > y + 1 - cy ? y : y + 1.0);
      if (near < r2 && far >= r2) canvas.set(x, y, kCircles);
    }
  }
}

// A circle in the middle, 100 lines in radius, and one of 28 lines in each
// corner, its centre 36.5 lines from either edge: each centred on an
// element, so that it is as wide as it is tall to within one element.
void draw_circles(Canvas& canvas, TvShape shape) {
  draw_circle(canvas, kMiddleX + 0.5, kMiddleY + 0.5, 100, shape);
  const int inset_x = static_cast<int>(std::lround(elements_across(36, shape))), inset_y = 36;
  for (const int x : {inset_x, screen_width - 1 - inset_x}) {
    for (const int y : {inset_y, screen_height - 1 - inset_y}) {
      draw_circle(canvas, x + 0.5, y + 0.5, 28, shape);
    }
  }
}

// How far in from an edge k twentieths (k * 5 %) of `extent` are.
int twentieths(int k, int extent) { return static_cast<int>(std::lround(k * extent / 20.0)); }

void draw_overscan(Canvas& canvas, TvShape shape) {
  constexpr int right = screen_width - 1, bottom = screen_height - 1;
  canvas.row(0, 0, right, kWhite);
  canvas.row(bottom, 0, right, kWhite);
  canvas.column(0, 0, bottom, kWhite);
  canvas.column(right, 0, bottom, kWhite);
  // Dashed frames at 5 % and 10 %, in dashes of four elements.
  for (const int k : {1, 2}) {
    const int ix = twentieths(k, screen_width), iy = twentieths(k, screen_height);
    for (int x = ix; x <= right - ix; ++x) {
      if ((x - ix) / 4 % 2 != 0) continue;
      canvas.set(x, iy, kWhite);
      canvas.set(x, bottom - iy, kWhite);
    }
    for (int y = iy; y <= bottom - iy; ++y) {
      if ((y - iy) / 4 % 2 != 0) continue;
      canvas.set(ix, y, kWhite);
      canvas.set(right - ix, y, kWhite);
    }
  }
  // Rulers from the middle of each edge to 20 %, ticked at every 5 %: 5
  // lines long, 9 at 10 % and 20 %, as long on the screen either way.
  const int reach_x = twentieths(4, screen_width), reach_y = twentieths(4, screen_height);
  canvas.row(kMiddleY, 0, reach_x, kWhite);
  canvas.row(kMiddleY, right - reach_x, right, kWhite);
  canvas.column(kMiddleX, 0, reach_y, kWhite);
  canvas.column(kMiddleX, bottom - reach_y, bottom, kWhite);
  for (int k = 1; k <= 4; ++k) {
    const int half = k % 2 == 0 ? 4 : 2;
    const int half_across = static_cast<int>(std::lround(elements_across(half, shape)));
    for (const int x : {twentieths(k, screen_width), right - twentieths(k, screen_width)}) {
      canvas.column(x, kMiddleY - half, kMiddleY + half, kWhite);
    }
    for (const int y : {twentieths(k, screen_height), bottom - twentieths(k, screen_height)}) {
      canvas.row(y, kMiddleX - half_across, kMiddleX + half_across, kWhite);
    }
  }
}

// Eight vertical stripes, 40 elements wide each, from the left: index k
// for stripe k.
void draw_stripes(Canvas& canvas) {
  for (int x = 0; x < screen_width; ++x) {
    canvas.column(x, 0, screen_height - 1, static_cast<std::uint8_t>(x / (screen_width / 8)));
  }
}

DrawnCard bars_at(int level) {
  // White, yellow, cyan, green, magenta, red, blue: red, green and blue on
  // or off; the black bar is group 1.
  constexpr std::array<std::array<int, 3>, 7> kBars = {
      {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}}};
  Canvas canvas;
  draw_stripes(canvas);
  std::transform(canvas.indices.begin(), canvas.indices.end(), canvas.indices.begin(),
                 [](std::uint8_t stripe) { return static_cast<std::uint8_t>((stripe + 1) % 8); });
  DrawnCard card{std::move(canvas.indices), {}};
  for (std::size_t bar = 0; bar < kBars.size(); ++bar) {
    const auto& [r, g, b] = kBars[bar];
    card.palette[bar + 1] = palette_word(r * level, g * level, b * level);
  }
  return card;
}

}  // namespace

std::string_view test_card_name(TestCard card) { return kNames[static_cast<std::size_t>(card)]; }

std::optional<TestCard> test_card_named(std::string_view name) {
  const auto* card = std::find_if(std::begin(kTestCards), std::end(kTestCards),
                                  [name](TestCard each) { return test_card_name(each) == name; });
  if (card == std::end(kTestCards)) return std::nullopt;
  return *card;
}

MessageId test_card_description(TestCard card) {
  constexpr std::array kDescriptions = {MessageId::card_crosshatch, MessageId::card_circles,
                                        MessageId::card_overscan,   MessageId::card_greys,
                                        MessageId::card_bars,       MessageId::card_bars75,
                                        MessageId::card_dots};
  static_assert(kDescriptions.size() == std::size(kTestCards), "a description for every card");
  return kDescriptions[static_cast<std::size_t>(card)];
}

std::string test_card_names() {
  std::string names;
  for (const TestCard card : kTestCards) {
    if (!names.empty()) names += ", ";
    names += test_card_name(card);
  }
  return names;
}

DrawnCard draw_test_card(TestCard card, TvShape shape, Levels levels) {
  // The signal at 75 %: 191 of 255.
  constexpr std::uint8_t kThreeQuarters = 191;
  Canvas canvas;
  PaletteWords palette{};
  palette[kWhite] = kWhiteWord;
  switch (card) {
    case TestCard::crosshatch:
      draw_crosshatch(canvas, grid_for(shape));
      break;
    case TestCard::circles:
      draw_crosshatch(canvas, grid_for(shape));
      draw_circles(canvas, shape);
      palette[kCircles] = kWhiteWord;
      break;
    case TestCard::overscan:
      draw_overscan(canvas, shape);
      break;
    case TestCard::greys:
      draw_stripes(canvas);
      for (int k = 0; k < 8; ++k) palette[static_cast<std::size_t>(k)] = palette_word(k, k, k);
      break;
    case TestCard::bars:
      return bars_at(7);
    case TestCard::bars75:
      return bars_at(nearest_level(kThreeQuarters, levels));
    case TestCard::dots: {
      const Grid grid = grid_for(shape);
      for (const int y : grid.rows) {
        for (const int x : grid.columns) canvas.set(x, y, kWhite);
      }
      break;
    }
  }
  return {std::move(canvas.indices), palette};
}

}  // namespace velk::img
