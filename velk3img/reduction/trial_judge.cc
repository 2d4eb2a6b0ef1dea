// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/trial_judge.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velk::img::reduction {
namespace {

// Colours blurred a little, as the eye blurs them from across a room, in
// linear light: a 5-tap binomial filter across and down (the rows outside
// taken as their edge), on every other element of every other row.
void add_blurred(const LinearRgb* light, int w, int h, std::vector<LinearRgb>* out) {
  constexpr std::array<float, 5> kTaps{1.0F / 16, 4.0F / 16, 6.0F / 16, 4.0F / 16, 1.0F / 16};
  auto at = [](int v, int n) { return std::clamp(v, 0, n - 1); };
  std::vector<LinearRgb> across(static_cast<std::size_t>(h) * (w / 2));
  for (int y = 0; y < h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; x += 2) {
      LinearRgb sum{0, 0, 0};
      for (int t = 0; t < 5; ++t) {
        const LinearRgb& c = light[row + static_cast<std::size_t>(at(x + t - 2, w))];
        sum.r += kTaps[t] * c.r, sum.g += kTaps[t] * c.g, sum.b += kTaps[t] * c.b;
      }
      across[static_cast<std::size_t>(y) * (w / 2) + x / 2] = sum;
    }
  }
  for (int y = 0; y < h; y += 2) {
    for (int x = 0; x < w / 2; ++x) {
      LinearRgb sum{0, 0, 0};
      for (int t = 0; t < 5; ++t) {
        const LinearRgb& c = across[static_cast<std::size_t>(at(y + t - 2, h)) * (w / 2) + x];
        sum.r += kTaps[t] * c.r, sum.g += kTaps[t] * c.g, sum.b += kTaps[t] * c.b;
      }
      out->push_back(sum);
    }
  }
}

}  // namespace

std::vector<LabF> trial_rows_seen(const std::vector<LinearRgb>& light) {
  constexpr int w = screen_width / 2;
  std::vector<LabF> out;
  std::vector<LinearRgb> once, twice;
  for (const Rows rows : kTrialRows) {
    const int h = (rows.last - rows.first) / 2;
    once.clear(), twice.clear();
    add_blurred(&light[static_cast<std::size_t>(rows.first) * screen_width], screen_width,
                rows.last - rows.first, &once);
    add_blurred(once.data(), w, h, &twice);
    std::vector<LabF> colour(twice.size());
    std::transform(twice.begin(), twice.end(), colour.begin(), linear_to_lab);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float l = lightness_of(once[static_cast<std::size_t>(y) * w + x]);
        const LabF& c = colour[static_cast<std::size_t>(y / 2) * (w / 2) + x / 2];
        out.push_back({l, c.a, c.b});
      }
    }
  }
  return out;
}

float seen_error(const std::vector<Reference>& seen, const Indices& indices,
                 const std::vector<LinearRgb>& palette_light, std::vector<LinearRgb>* shown) {
  for (const Rows rows : kTrialRows) {
    for (std::size_t i = static_cast<std::size_t>(rows.first) * screen_width;
         i < static_cast<std::size_t>(rows.last) * screen_width; ++i)
      (*shown)[i] = palette_light[indices[i]];
  }
  const std::vector<LabF> shown_seen = trial_rows_seen(*shown);
  double sum = 0;
  for (std::size_t i = 0; i < seen.size(); ++i)
    sum += std::sqrt(eye_distance2(seen[i], shown_seen[i]));
  return static_cast<float>(sum);
}

}  // namespace velk::img::reduction
