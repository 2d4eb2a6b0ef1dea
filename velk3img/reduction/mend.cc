// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/mend.h"

#include <algorithm>
#include <cmath>

#include "palette_mixes.h"
#include "reduction/distance.h"
#include "reduction/trial_judge.h"

namespace velk::img::reduction {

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
    if (c.count == 0 || c.count < shown.elements / 100) continue;
    const double n = c.count;
    const LinearRgb want{static_cast<float>(c.want_r / n), static_cast<float>(c.want_g / n),
                         static_cast<float>(c.want_b / n)};
    const LinearRgb got{static_cast<float>(c.got_r / n), static_cast<float>(c.got_g / n),
                        static_cast<float>(c.got_b / n)};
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
  float best = std::max(now * 0.8F, now - 0.01F);
  int add = -1;
  float add_apart = 0;
  const Reference seen = reference_of(linear_to_lab(want));
  const int r = nearest_level_of_light(all.level_light, want.r);
  const int g = nearest_level_of_light(all.level_light, want.g);
  const int b = nearest_level_of_light(all.level_light, want.b);
  for_each_around(r, g, b, [&](int c) {
    kept.push_back(all.linear[static_cast<std::size_t>(c)]);
    const float d = distance_to_mixes(want, kept);
    kept.pop_back();
    // Of those that bring the mixes as near, the one nearest the area's
    // colour, for the least noisy mix.
    const float apart = eye_distance2(seen, all.lab[static_cast<std::size_t>(c)]);
    if (d < best - 1e-6F || (add >= 0 && d < best + 1e-6F && apart < add_apart)) {
      best = std::min(best, d), add = c, add_apart = apart;
    }
  });
  return add;
}

std::vector<int> mended(const std::vector<std::uint8_t>& screen,
                        const std::vector<LinearRgb>& light, const Indices& indices,
                        const std::vector<std::uint16_t>& palette,
                        const std::vector<LinearRgb>& palette_light, const Candidates& all) {
  const TrialShown shown = trial_shown(screen, light, indices, palette_light);
  // The slot the trial used least makes room, unless there is room; the
  // newcomer is judged with the palette it will be in.
  const bool full = palette.size() == 16;
  const std::size_t room = full ? static_cast<std::size_t>(std::min_element(shown.slot_use.begin(),
                                                                            shown.slot_use.end()) -
                                                           shown.slot_use.begin())
                                : palette.size();
  std::vector<LinearRgb> kept = palette_light;
  if (full) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(room));
  for (const AreaError& area : area_errors(shown)) {
    const float now = distance_to_mixes(area.want, palette_light);
    if (now < 0.01F) continue;
    const int add = newcomer_for(area.want, now, kept, all);
    if (add < 0) continue;
    std::vector<int> colours(palette.begin(), palette.end());
    if (full) {
      colours[room] = add;
    } else {
      colours.push_back(add);
    }
    return colours;
  }
  return {};
}

}  // namespace velk::img::reduction
