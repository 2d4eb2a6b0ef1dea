// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/trial_judge.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "reduction/float_vector.h"

namespace velk::img::reduction {
namespace {

// Colours blurred a little, as the eye blurs them from across a room, in
// linear light: a 5-tap binomial filter across and down (the rows outside
// taken as their edge), on every other element of every other row. Each
// element is red, green, blue and a fourth lane of nothing, taken
// together.
std::vector<Float4> blurred(const std::vector<Float4>& light, int w, int h) {
  constexpr std::array<float, 5> kTaps{1.0F / 16, 4.0F / 16, 6.0F / 16, 4.0F / 16, 1.0F / 16};
  auto at = [](int v, int n) { return static_cast<std::size_t>(std::clamp(v, 0, n - 1)); };
  const auto half = static_cast<std::size_t>(w / 2);
  std::vector<Float4> across(static_cast<std::size_t>(h) * half);
  for (int y = 0; y < h; ++y) {
    const Float4* row = light.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    Float4* out = across.data() + static_cast<std::size_t>(y) * half;
    for (int x = 0; x < w; x += 2) {
      Float4 sum{};
      for (int t = 0; t < 5; ++t) sum += kTaps[static_cast<std::size_t>(t)] * row[at(x + t - 2, w)];
      out[x / 2] = sum;
    }
  }
  std::vector<Float4> out;
  out.reserve(static_cast<std::size_t>(h / 2) * half);
  for (int y = 0; y < h; y += 2) {
    for (std::size_t x = 0; x < half; ++x) {
      Float4 sum{};
      for (int t = 0; t < 5; ++t)
        sum += kTaps[static_cast<std::size_t>(t)] * across[at(y + t - 2, h) * half + x];
      out.push_back(sum);
    }
  }
  return out;
}

LinearRgb rgb_of(const Float4& v) { return {v[0], v[1], v[2]}; }

// How the eye sees the trial rows, the light of whose elements `light_of`
// gives by index (lightness_of's and linear_to_lab's, of trial_rows_seen).
template <class LightOf>
std::vector<LabF> seen_rows(LightOf light_of) {
  constexpr int w = screen_width / 2;
  std::vector<LabF> out;
  std::vector<Float4> band;
  for (const Rows rows : kTrialRows) {
    const int h = (rows.last - rows.first) / 2;
    band.clear();
    for (std::size_t i = static_cast<std::size_t>(rows.first) * screen_width;
         i < static_cast<std::size_t>(rows.last) * screen_width; ++i)
      band.push_back(light_of(i));
    const std::vector<Float4> once = blurred(band, screen_width, rows.last - rows.first);
    const std::vector<Float4> twice = blurred(once, w, h);
    std::vector<LabF> colour(twice.size());
    std::transform(twice.begin(), twice.end(), colour.begin(),
                   [](const Float4& c) { return linear_to_lab(rgb_of(c)); });
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float l = lightness_of(rgb_of(once[static_cast<std::size_t>(y) * w + x]));
        const LabF& c = colour[static_cast<std::size_t>(y / 2) * (w / 2) + x / 2];
        out.push_back({l, c.a, c.b});
      }
    }
  }
  return out;
}

Float4 float4_of(const LinearRgb& c) { return Float4{c.r, c.g, c.b, 0}; }

}  // namespace

std::vector<LabF> trial_rows_seen(const std::vector<LinearRgb>& light) {
  return seen_rows([&light](std::size_t i) { return float4_of(light[i]); });
}

float seen_error(const std::vector<Reference>& seen, const Indices& indices,
                 const std::vector<LinearRgb>& palette_light) {
  std::vector<Float4> palette(palette_light.size());
  std::transform(palette_light.begin(), palette_light.end(), palette.begin(), float4_of);
  const std::vector<LabF> shown_seen =
      seen_rows([&](std::size_t i) { return palette[indices[i]]; });
  double sum = 0;
  for (std::size_t i = 0; i < seen.size(); ++i)
    sum += std::sqrt(eye_distance2(seen[i], shown_seen[i]));
  return static_cast<float>(sum);
}

}  // namespace velk::img::reduction
