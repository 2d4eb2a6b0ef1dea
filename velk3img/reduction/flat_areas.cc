// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/flat_areas.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

#include "firmware/picture_format.h"
#include "reduction/screen.h"

namespace velk::img::reduction {
namespace {

// Of 255, in each channel: a colour this near another changes gently.
constexpr int kGentle = 3;
// The longest run of one colour taken as a gradient's step whatever lies
// on its two sides.
constexpr int kLongestStep = 64;

constexpr std::int32_t kNoArea = -1;

bool gentle(const std::vector<std::uint8_t>& screen, std::size_t i, std::size_t j) {
  const std::uint8_t* p = &screen[4 * i];
  const std::uint8_t* q = &screen[4 * j];
  return std::abs(p[0] - q[0]) <= kGentle && std::abs(p[1] - q[1]) <= kGentle &&
         std::abs(p[2] - q[2]) <= kGentle;
}

// Whether colour j lies between colours i and k in every channel, and
// differs from both.
bool ramp(const std::vector<std::uint8_t>& screen, std::size_t i, std::size_t j, std::size_t k) {
  const std::uint8_t* p = &screen[4 * i];
  const std::uint8_t* q = &screen[4 * j];
  const std::uint8_t* r = &screen[4 * k];
  bool from = false, to = false;
  for (int c = 0; c < 3; ++c) {
    const int d1 = q[c] - p[c], d2 = r[c] - q[c];
    if ((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0)) return false;
    from = from || d1 != 0, to = to || d2 != 0;
  }
  return from && to;
}

// Each flat element's area: the flat elements joined to it across and
// down, all of its colour (its neighbours have it), numbered from 0;
// kNoArea for the others. `count` is how many areas there are.
std::vector<std::int32_t> flat_areas(const std::vector<bool>& flat, std::int32_t* count) {
  std::vector<std::int32_t> area(kPixels, kNoArea);
  std::vector<std::size_t> waiting;
  *count = 0;
  for (std::size_t first = 0; first < kPixels; ++first) {
    if (!flat[first] || area[first] != kNoArea) continue;
    area[first] = *count;
    waiting.push_back(first);
    while (!waiting.empty()) {
      const std::size_t i = waiting.back();
      waiting.pop_back();
      const std::size_t x = i % screen_width;
      auto join = [&](std::size_t j) {
        if (flat[j] && area[j] == kNoArea) area[j] = *count, waiting.push_back(j);
      };
      if (x > 0) join(i - 1);
      if (x + 1 < static_cast<std::size_t>(screen_width)) join(i + 1);
      if (i >= static_cast<std::size_t>(screen_width)) join(i - screen_width);
      if (i + screen_width < kPixels) join(i + screen_width);
    }
    ++*count;
  }
  return area;
}

}  // namespace

// Those whose row has the colour on both sides of them, and whose
// rows above and below have it across the same three columns.
std::vector<bool> same_as_neighbours(const std::vector<std::uint32_t>& colours) {
  constexpr auto w = static_cast<std::size_t>(screen_width);
  // Whether an element's neighbours before and after it in its row (those
  // inside the screen) have its colour.
  std::vector<std::uint8_t> along(kPixels);
  for (std::size_t row = 0; row < kPixels; row += w) {
    const std::uint32_t* c = &colours[row];
    for (std::size_t x = 0; x < w; ++x) {
      along[row + x] = static_cast<std::uint8_t>((x == 0 || c[x - 1] == c[x]) &&
                                                 (x + 1 == w || c[x + 1] == c[x]));
    }
  }
  std::vector<bool> flat(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) {
    const bool above = i < w || (along[i - w] != 0 && colours[i - w] == colours[i]);
    const bool below = i + w >= kPixels || (along[i + w] != 0 && colours[i + w] == colours[i]);
    flat[i] = along[i] != 0 && above && below;
  }
  return flat;
}

std::vector<bool> flat_elements(const std::vector<std::uint8_t>& screen,
                                const std::vector<std::uint32_t>& colours,
                                const std::vector<bool>& same) {
  std::int32_t areas = 0;
  const std::vector<std::int32_t> area = flat_areas(same, &areas);
  // How many of the runs through each area end inside the screen, and how
  // many of those at a colour near the area's.
  std::vector<std::uint32_t> ends(static_cast<std::size_t>(areas)),
      gentle_ends(static_cast<std::size_t>(areas));
  std::vector<bool> flat = same;
  // Along rows and along columns: runs of one colour.
  for (const bool rows : {true, false}) {
    const int lines = rows ? screen_height : screen_width;
    const int length = rows ? screen_width : screen_height;
    auto at = [rows](int line, int k) {
      return rows ? static_cast<std::size_t>(line) * screen_width + static_cast<std::size_t>(k)
                  : static_cast<std::size_t>(k) * screen_width + static_cast<std::size_t>(line);
    };
    for (int line = 0; line < lines; ++line) {
      int start = 0;
      for (int k = 1; k <= length; ++k) {
        const std::size_t s = at(line, start);
        if (k < length && colours[at(line, k)] == colours[s]) continue;
        // A run of one element holds no element the same as its
        // neighbours, and so none that is flat (most of a photograph's).
        if (k - start == 1) {
          start = k;
          continue;
        }
        const bool before = start > 0, after = k < length;
        const std::size_t b = at(line, before ? start - 1 : start), e = at(line, after ? k : start);
        const bool gentle_before = before && gentle(screen, b, s);
        const bool gentle_after = after && gentle(screen, s, e);
        // A gradient's step: a slow gradient's colours come in such runs,
        // three or more elements wide, each of them flat to its
        // neighbours; dithered as flat, each would snap to a palette
        // colour near it and stop the error, and the gradient would band
        // there. A run at the screen's edge is bounded on its one side
        // inside. A longer run is a step only between colours on either
        // side of it, as in a ramp: the paper between two soft edges of a
        // drawing, darker on both sides, stays flat.
        const bool step = (before || after) && (!before || gentle_before) &&
                          (!after || gentle_after) &&
                          (k - start <= kLongestStep || (before && after && ramp(screen, b, s, e)));
        std::int32_t counted = kNoArea;
        for (int j = start; j < k; ++j) {
          const std::size_t i = at(line, j);
          if (step) flat[i] = false;
          if (area[i] == kNoArea || area[i] == counted) continue;
          counted = area[i];
          const auto a = static_cast<std::size_t>(counted);
          ends[a] += (before ? 1U : 0U) + (after ? 1U : 0U);
          gentle_ends[a] += (gentle_before ? 1U : 0U) + (gentle_after ? 1U : 0U);
        }
        start = k;
      }
    }
  }
  // A plateau: its runs end at colours near its own more often than not
  // (where a drawing's fill ends at lines and edges of other colours).
  for (std::size_t i = 0; i < kPixels; ++i) {
    if (area[i] == kNoArea) continue;
    const auto a = static_cast<std::size_t>(area[i]);
    if (2 * gentle_ends[a] > ends[a]) flat[i] = false;
  }
  return flat;
}

}  // namespace velk::img::reduction
