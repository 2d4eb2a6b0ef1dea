// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/mend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "palette_mixes.h"
#include "reduction/distance.h"
#include "reduction/nearest.h"
#include "reduction/trial_judge.h"

namespace velk::img::reduction {

// Gathers wanted and shown light over the trial rows alone. Each index there must be a slot of
// `palette_light`, since it also picks the entry of `slot_use`.
TrialShown trial_shown(const std::vector<std::uint8_t>& screen, const std::vector<LinearRgb>& light,
                       const Indices& indices, const std::vector<LinearRgb>& palette_light) {
  TrialShown out{std::vector<ColourArea>(512), std::vector<int>(palette_light.size()), 0};
  for (const Rows rows : kTrialRows) {
    for (std::size_t i = static_cast<std::size_t>(rows.first) * screen_width;
         i < static_cast<std::size_t>(rows.last) * screen_width; ++i) {
      const std::uint8_t* p = &screen[4 * i];
      ColourArea& c =
          out.areas[static_cast<std::size_t>((p[0] >> 5) << 6 | (p[1] >> 5) << 3 | p[2] >> 5)];
      const LinearRgb& got = palette_light[indices[i]];
      c.want_r += light[i].r, c.want_g += light[i].g, c.want_b += light[i].b;
      c.got_r += got.r, c.got_g += got.g, c.got_b += got.b, ++c.count;
      ++out.slot_use[indices[i]];
      ++out.elements;
    }
  }
  return out;
}

std::vector<AreaError> area_errors(const TrialShown& shown) {
  std::vector<AreaError> out;
  for (const ColourArea& c : shown.areas) {
    // The division is whole: of 30750 elements an area needs 307. Below 100 elements the bound is
    // 0, so the test for an empty area is what prevents a division by zero.
    if (c.count == 0 || c.count < shown.elements / 100) continue;
    const double n = c.count;
    const LinearRgb want{static_cast<float>(c.want_r / n), static_cast<float>(c.want_g / n),
                         static_cast<float>(c.want_b / n)};
    const LinearRgb got{static_cast<float>(c.got_r / n), static_cast<float>(c.got_g / n),
                        static_cast<float>(c.got_b / n)};
    // Means are compared, so dithering noise that averages out to the wanted colour counts as no
    // error. An area 3 off over 1000 elements (3000) comes before one 10 off over 200 (2000).
    out.push_back({std::sqrt(eye_distance2(reference_of(linear_to_lab(want)), linear_to_lab(got))) *
                       static_cast<float>(c.count),
                   want});
  }
  // Stable, so that colours as far off keep their order in every build.
  std::stable_sort(out.begin(), out.end(),
                   [](const AreaError& x, const AreaError& y) { return x.by > y.by; });
  return out;
}

int newcomer_for(const LinearRgb& want, float now, std::vector<LinearRgb>& kept,
                 const Candidates& all) {
  // The bar to get under: from 0.04 it is 0.032 (a fifth less), from 0.1 it is 0.09 (0.01 less).
  // The two meet at 0.05.
  float best = std::max(now * 0.8F, now - 0.01F);
  int add = -1;
  float add_apart = 0;
  const Reference seen = reference_of(linear_to_lab(want));
  const int r = nearest_level_of_light(all.level_light, want.r);
  const int g = nearest_level_of_light(all.level_light, want.g);
  const int b = nearest_level_of_light(all.level_light, want.b);
  for_each_around(r, g, b, [&](int c) {
    // `kept` is borrowed for the trial of each colour and is as it came once the loop ends.
    kept.push_back(all.linear[static_cast<std::size_t>(c)]);
    const float d = distance_to_mixes(want, kept);
    kept.pop_back();
    // Of those that bring the mixes as near, the one nearest the area's
    // colour, for the least noisy mix.
    const float apart = eye_distance2(seen, all.lab[static_cast<std::size_t>(c)]);
    // The tie rule holds only once a colour has passed the bar; otherwise one that just misses it
    // could get in. Taking the lesser distance below stops a run of near ties from raising `best`
    // step by step.
    if (d < best - 1e-6F || (add >= 0 && d < best + 1e-6F && apart < add_apart)) {
      best = std::min(best, d), add = c, add_apart = apart;
    }
  });
  return add;
}

std::vector<LinearRgb> neighbours_of(const LinearRgb& want, const std::vector<LinearRgb>& palette,
                                     const Candidates& all) {
  const std::array<float, 8>& levels = all.level_light;
  // Compares level numbers, not light, as the levels need not be evenly spaced in light.
  auto near = [&levels](float x, float y) {
    return std::abs(nearest_level_of_light(levels, x) - nearest_level_of_light(levels, y)) <= 1;
  };
  std::vector<LinearRgb> out;
  for (const LinearRgb& c : palette) {
    if (near(c.r, want.r) && near(c.g, want.g) && near(c.b, want.b)) out.push_back(c);
  }
  return out;
}

float unmixed_from(const LinearRgb& want) {
  const float brightest = std::max({want.r, want.g, want.b});
  // A brightest channel of 0.03 gives 0.006; from 0.05 up the result stays at 0.01, and from 0.01
  // down at 0.002.
  return std::clamp(0.2F * brightest, 0.002F, 0.01F);
}

std::vector<float> slot_worth(const Histogram& histogram, const std::vector<std::uint16_t>& palette,
                              const Candidates& all) {
  std::vector<LabF> lab(palette.size());
  std::transform(palette.begin(), palette.end(), lab.begin(),
                 [&](std::uint16_t c) { return all.lab[c]; });
  std::vector<float> out(palette.size());
  // A lone colour has no second nearest to measure against, so its worth stays 0.
  if (palette.size() < 2) return out;
  const PaletteColumns columns(lab);
  for (std::size_t b = 0; b < histogram.colours.size(); ++b) {
    const std::array<float, 16> d = distances_to(histogram.colours[b], columns);
    std::size_t first = 0;
    float second = std::numeric_limits<float>::max();
    for (std::size_t k = 1; k < palette.size(); ++k) {
      if (d[k] < d[first]) {
        // The old nearest becomes the second before `first` moves on; the order of the two
        // assignments matters.
        second = d[first], first = k;
      } else {
        second = std::min(second, d[k]);
      }
    }
    // Distances come squared, so roots are taken first: weight 100 with squares 4 and 25 adds 100
    // * (5 - 2) = 300. Of two equal colours neither earns anything, as each stands in for the
    // other.
    out[first] += histogram.weight[b] * (std::sqrt(second) - std::sqrt(d[first]));
  }
  return out;
}

std::vector<int> mended(const std::vector<std::uint8_t>& screen,
                        const std::vector<LinearRgb>& light, const Indices& indices,
                        const std::vector<std::uint16_t>& palette,
                        const std::vector<LinearRgb>& palette_light, const Candidates& all,
                        const std::vector<float>& worth, int most_newcomers) {
  const TrialShown shown = trial_shown(screen, light, indices, palette_light);
  // Each newcomer takes the slot worth least of those not yet mended,
  // unless there is room, and is judged with the palette it will be in.
  std::vector<int> colours(palette.begin(), palette.end());
  std::vector<LinearRgb> now_light = palette_light;
  std::vector<bool> mended_slot(colours.size(), false);
  auto worth_of = [&](std::size_t k) { return worth.empty() ? 0.0F : worth[k]; };
  // Returns the palette's size both to mean a new slot at the end and, at 16 colours, when every
  // slot is already mended; the caller tells them apart by the size.
  auto room_for_one = [&]() {
    if (colours.size() < 16) return colours.size();
    std::size_t room = colours.size();
    for (std::size_t k = 0; k < colours.size(); ++k) {
      if (mended_slot[k]) continue;
      if (room == colours.size() || worth_of(k) < worth_of(room) ||
          (worth_of(k) == worth_of(room) && shown.slot_use[k] < shown.slot_use[room]))
        room = k;
    }
    return room;
  };
  int newcomers = 0;
  for (const AreaError& area : area_errors(shown)) {
    if (newcomers == most_newcomers) break;
    const float unmixed = unmixed_from(area.want);
    float now = distance_to_mixes(area.want, now_light);
    // A colour the palette mixes only with far colours, which dithering
    // reaches seldom, is judged by what its neighbours mix.
    const bool by_neighbours = now < unmixed;
    if (by_neighbours) {
      const std::vector<LinearRgb> near = neighbours_of(area.want, now_light, all);
      // With fewer than two neighbours there is no near mix to judge by, and the area is left to
      // the far colours.
      if (near.size() < 2) continue;
      now = distance_to_mixes(area.want, near);
      if (now < unmixed) continue;
    }
    const std::size_t room = room_for_one();
    if (room == colours.size() && colours.size() == 16) break;
    // The newcomer is judged without the slot it would replace, while `now` was measured with it,
    // so its gain must also cover that loss.
    std::vector<LinearRgb> kept = now_light;
    if (room < kept.size()) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(room));
    if (by_neighbours) kept = neighbours_of(area.want, kept, all);
    const int add = newcomer_for(area.want, now, kept, all);
    // Nothing was changed for this area, so the slot stays open to the next one.
    if (add < 0) continue;
    const LinearRgb& add_light = all.linear[static_cast<std::size_t>(add)];
    if (room < colours.size()) {
      colours[room] = add, now_light[room] = add_light, mended_slot[room] = true;
    } else {
      // Marking the new slot mended also keeps room_for_one from reading `worth` and `slot_use`
      // for it, which cover only the trial's palette.
      colours.push_back(add), now_light.push_back(add_light), mended_slot.push_back(true);
    }
    ++newcomers;
  }
  if (newcomers == 0) return {};
  return colours;
}

}  // namespace velk::img::reduction
