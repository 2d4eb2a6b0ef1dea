// SPDX-License-Identifier: GPL-3.0-or-later
// The test cards measured as a television shows them: lengths across in
// elements times the shape of an element, lengths down in lines.
#include "test_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "palette_file.h"

namespace velk::img {
namespace {

constexpr TvShape kShapes[] = {TvShape::pal, TvShape::ntsc, TvShape::square};
constexpr std::uint16_t kWhite = 0x0EEE, kBlack = 0x0000;

const char* shape_name(TvShape shape) {
  return shape == TvShape::pal ? "pal" : shape == TvShape::ntsc ? "ntsc" : "square";
}

std::uint16_t word_at(const DrawnCard& card, int x, int y) {
  return card.palette[card.indices[element_index(x, y)] & 15];
}

TEST(TestCard, NamesAreTheCommandLinesWords) {
  std::set<std::string_view> seen;
  for (const TestCard card : kTestCards) {
    EXPECT_EQ(test_card_named(test_card_name(card)), card) << test_card_name(card);
    seen.insert(test_card_name(card));
  }
  EXPECT_EQ(seen.size(), std::size(kTestCards));
  EXPECT_EQ(test_card_names(), "crosshatch, circles, overscan, greys, bars, bars75, dots");
  for (const char* unknown : {"", "Crosshatch", "bars 75", "bars7", "crosshatchx"}) {
    EXPECT_EQ(test_card_named(unknown), std::nullopt) << unknown;
  }
}

// Every card on every set, in either levels: a whole screen of indices to
// 16 groups, palette words that a palette file holds and import would
// make, group 1 black, and something to see.
TEST(TestCard, EveryCardIsAPictureImportWouldMake) {
  for (const TestCard card : kTestCards) {
    for (const TvShape shape : kShapes) {
      for (const Levels levels : {Levels::measured, Levels::even}) {
        SCOPED_TRACE(std::string(test_card_name(card)) + " " + shape_name(shape));
        const DrawnCard drawn = draw_test_card(card, shape, levels);
        ASSERT_EQ(drawn.indices.size(), std::size_t{320 * 240});
        EXPECT_TRUE(std::ranges::all_of(drawn.indices, [](std::uint8_t i) { return i < 16; }));
        EXPECT_TRUE(std::ranges::all_of(drawn.palette, is_palette_word));
        std::optional<Message> error;
        EXPECT_EQ(parse_palette(format_palette(drawn.palette), &error), drawn.palette);
        EXPECT_EQ(drawn.palette[0], kBlack);
        std::set<std::uint16_t> shown;
        for (const std::uint8_t i : drawn.indices) shown.insert(drawn.palette[i & 15]);
        EXPECT_GE(shown.size(), 2u);
      }
    }
  }
}

// The lines of a crosshatch: the columns white from top to bottom and the
// rows white from side to side.
struct Lines {
  std::vector<int> columns, rows;
};

Lines lines_of(const DrawnCard& card) {
  Lines lines;
  for (int x = 0; x < screen_width; ++x) {
    bool whole = true;
    for (int y = 0; y < screen_height; ++y) whole = whole && word_at(card, x, y) == kWhite;
    if (whole) lines.columns.push_back(x);
  }
  for (int y = 0; y < screen_height; ++y) {
    bool whole = true;
    for (int x = 0; x < screen_width; ++x) whole = whole && word_at(card, x, y) == kWhite;
    if (whole) lines.rows.push_back(y);
  }
  return lines;
}

bool among(const std::vector<int>& places, int place) {
  return std::ranges::find(places, place) != places.end();
}

// Lines about the element at the screen's centre, one element or one line
// thick, nothing else drawn, and cells square on the screen: each as wide
// (elements times the element's shape) as it is tall, to within one
// element, and all of them together to within one element too.
TEST(TestCard, CrosshatchCellsAreSquareOnEachSet) {
  for (const TvShape shape : kShapes) {
    SCOPED_TRACE(shape_name(shape));
    const double aspect = pixel_aspect(shape);
    const DrawnCard card = draw_test_card(TestCard::crosshatch, shape, Levels::measured);
    const Lines lines = lines_of(card);
    ASSERT_GE(lines.columns.size(), 10u);
    ASSERT_GE(lines.rows.size(), 8u);
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const bool on_a_line = among(lines.columns, x) || among(lines.rows, y);
        ASSERT_EQ(word_at(card, x, y), on_a_line ? kWhite : kBlack) << x << ", " << y;
      }
    }
    EXPECT_TRUE(among(lines.columns, 160) && among(lines.rows, 120));
    for (const int x : lines.columns) {
      EXPECT_TRUE(320 - x >= 320 || among(lines.columns, 320 - x)) << "not mirrored: " << x;
    }
    for (const int y : lines.rows) {
      EXPECT_TRUE(240 - y >= 240 || among(lines.rows, 240 - y)) << "not mirrored: " << y;
    }
    const int height = lines.rows[1] - lines.rows[0];
    for (std::size_t k = 1; k < lines.rows.size(); ++k) {
      EXPECT_EQ(lines.rows[k] - lines.rows[k - 1], height);
    }
    for (std::size_t k = 1; k < lines.columns.size(); ++k) {
      const int width = lines.columns[k] - lines.columns[k - 1];
      EXPECT_LE(std::abs(width * aspect - height), aspect) << "cell " << k << ": " << width;
    }
    const double across = (lines.columns.back() - lines.columns.front()) * aspect;
    EXPECT_LE(std::abs(across - height * (lines.columns.size() - 1.0)), aspect);
    // The lines reach to within one cell of either side.
    EXPECT_LT(lines.columns.front() * aspect, height);
    EXPECT_LT((319 - lines.columns.back()) * aspect, height);
  }
}

// The dots stand exactly at the crossings of the crosshatch's lines, one
// element each.
TEST(TestCard, DotsAreTheCrosshatchsCrossings) {
  for (const TvShape shape : kShapes) {
    SCOPED_TRACE(shape_name(shape));
    const Lines lines = lines_of(draw_test_card(TestCard::crosshatch, shape, Levels::measured));
    const DrawnCard dots = draw_test_card(TestCard::dots, shape, Levels::measured);
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const bool crossing = among(lines.columns, x) && among(lines.rows, y);
        ASSERT_EQ(word_at(dots, x, y), crossing ? kWhite : kBlack) << x << ", " << y;
      }
    }
  }
}

struct Box {
  int left = screen_width, top = screen_height, right = -1, bottom = -1;
};

// The circles of a card: its elements that differ from the crosshatch
// (the circles are a palette group of their own), as pieces joined at
// edges or corners, each piece's bounds.
std::vector<Box> circles_of(const DrawnCard& card, const DrawnCard& crosshatch) {
  std::vector<bool> circle(card.indices.size()), seen(card.indices.size());
  for (std::size_t i = 0; i < card.indices.size(); ++i) {
    circle[i] = card.indices[i] != crosshatch.indices[i];
  }
  std::vector<Box> boxes;
  for (std::size_t start = 0; start < circle.size(); ++start) {
    if (!circle[start] || seen[start]) continue;
    Box box;
    std::vector<std::size_t> next = {start};
    seen[start] = true;
    while (!next.empty()) {
      const std::size_t i = next.back();
      next.pop_back();
      const int x = static_cast<int>(i % screen_width), y = static_cast<int>(i / screen_width);
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || nx >= screen_width || ny < 0 || ny >= screen_height) continue;
          const std::size_t n = element_index(nx, ny);
          if (circle[n] && !seen[n]) {
            seen[n] = true;
            next.push_back(n);
          }
        }
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

// Five white circles over the crosshatch, each as wide on the screen as it
// is tall (from its leftmost element to its rightmost, times the element's
// shape; from its top line to its bottom one) to within one element: one
// about the screen's centre, one in each quarter of the screen.
TEST(TestCard, CirclesAreRoundOnEachSet) {
  for (const TvShape shape : kShapes) {
    SCOPED_TRACE(shape_name(shape));
    const double aspect = pixel_aspect(shape);
    const DrawnCard card = draw_test_card(TestCard::circles, shape, Levels::measured);
    const DrawnCard crosshatch = draw_test_card(TestCard::crosshatch, shape, Levels::measured);
    std::vector<Box> boxes = circles_of(card, crosshatch);
    ASSERT_EQ(boxes.size(), 5u);
    std::set<int> quarters;
    for (const Box& box : boxes) {
      EXPECT_EQ(word_at(card, box.left, (box.top + box.bottom) / 2), kWhite);
      const double wide = (box.right - box.left) * aspect, tall = box.bottom - box.top;
      EXPECT_GT(tall, 40);
      EXPECT_LE(std::abs(wide - tall), aspect)
          << box.left << ".." << box.right << " x " << box.top << ".." << box.bottom;
      if (box.left < 160 && box.right > 160) {
        EXPECT_EQ(box.left + box.right, 320);
        EXPECT_EQ(box.top + box.bottom, 240);
      } else {
        EXPECT_TRUE(box.right < 160 || box.left > 160);
        EXPECT_TRUE(box.bottom < 120 || box.top > 120);
        quarters.insert((box.left > 160 ? 1 : 0) + (box.top > 120 ? 2 : 0));
      }
    }
    EXPECT_EQ(quarters.size(), 4u);
  }
}

// The frame on the outermost elements, the elements inside it black but
// for the rulers from the middle of each edge, and a tick at every 5 % of
// the width or height from each edge, to 20 %.
TEST(TestCard, OverscanFramesTheOutermostElements) {
  for (const TvShape shape : kShapes) {
    SCOPED_TRACE(shape_name(shape));
    const DrawnCard card = draw_test_card(TestCard::overscan, shape, Levels::measured);
    for (int x = 0; x < 320; ++x) {
      EXPECT_EQ(word_at(card, x, 0), kWhite) << x;
      EXPECT_EQ(word_at(card, x, 239), kWhite) << x;
      if (x > 0 && x < 319) {
        EXPECT_EQ(word_at(card, x, 1), x == 160 ? kWhite : kBlack) << x;
        EXPECT_EQ(word_at(card, x, 238), x == 160 ? kWhite : kBlack) << x;
      }
    }
    for (int y = 0; y < 240; ++y) {
      EXPECT_EQ(word_at(card, 0, y), kWhite) << y;
      EXPECT_EQ(word_at(card, 319, y), kWhite) << y;
      if (y > 0 && y < 239) {
        EXPECT_EQ(word_at(card, 1, y), y == 120 ? kWhite : kBlack) << y;
        EXPECT_EQ(word_at(card, 318, y), y == 120 ? kWhite : kBlack) << y;
      }
    }
    // Beside each ruler, the ticks: 5 % of 320 is 16 elements, of 240 is
    // 12 lines.
    for (int k = 1; k <= 4; ++k) {
      for (const int x : {16 * k, 319 - 16 * k}) {
        EXPECT_EQ(word_at(card, x, 119), kWhite) << k;
        EXPECT_EQ(word_at(card, x - 1, 119), kBlack) << k;
        EXPECT_EQ(word_at(card, x + 1, 119), kBlack) << k;
      }
      for (const int y : {12 * k, 239 - 12 * k}) {
        EXPECT_EQ(word_at(card, 159, y), kWhite) << k;
        EXPECT_EQ(word_at(card, 159, y - 1), kBlack) << k;
        EXPECT_EQ(word_at(card, 159, y + 1), kBlack) << k;
      }
    }
  }
}

// Vertical stripes of 40 elements each, from the left, every element of a
// stripe in its word.
void expect_stripes(const DrawnCard& card, const std::array<std::uint16_t, 8>& words) {
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      ASSERT_EQ(word_at(card, x, y), words[static_cast<std::size_t>(x / 40)]) << x << ", " << y;
    }
  }
}

TEST(TestCard, GreysStepThroughTheEightLevelsInOrder) {
  for (const TvShape shape : kShapes) {
    for (const Levels levels : {Levels::measured, Levels::even}) {
      expect_stripes(draw_test_card(TestCard::greys, shape, levels),
                     {0x000, 0x222, 0x444, 0x666, 0x888, 0xAAA, 0xCCC, 0xEEE});
    }
  }
}

// White, yellow, cyan, green, magenta, red, blue, black. At 75 % (191):
// level 6 (206) on the console, level 5 (182) in even steps.
TEST(TestCard, BarsAtFullLevelAndAtThreeQuarters) {
  const struct {
    TestCard card;
    Levels levels;
    std::array<std::uint16_t, 8> words;
  } cases[] = {
      {TestCard::bars, Levels::measured, {0xEEE, 0x0EE, 0xEE0, 0x0E0, 0xE0E, 0x00E, 0xE00, 0x000}},
      {TestCard::bars, Levels::even, {0xEEE, 0x0EE, 0xEE0, 0x0E0, 0xE0E, 0x00E, 0xE00, 0x000}},
      {TestCard::bars75,
       Levels::measured,
       {0xCCC, 0x0CC, 0xCC0, 0x0C0, 0xC0C, 0x00C, 0xC00, 0x000}},
      {TestCard::bars75, Levels::even, {0xAAA, 0x0AA, 0xAA0, 0x0A0, 0xA0A, 0x00A, 0xA00, 0x000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(test_card_name(c.card)) +
                 (c.levels == Levels::even ? " even" : " measured"));
    expect_stripes(draw_test_card(c.card, TvShape::pal, c.levels), c.words);
  }
}

}  // namespace
}  // namespace velk::img
