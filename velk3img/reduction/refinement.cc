// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/refinement.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace velk::img::reduction {
namespace {

// How widely the eye blurs luminance and colour (the sigma of each
// Gaussian, in elements), and how much an error of colour weighs against
// one of luminance: fitted on the quality bench's pictures by their seen
// figure, which was worse with either blur wider or narrower, and with
// colour weighing less or more.
constexpr double kLightSigma = 0.7, kColourSigma = 1.2;
constexpr float kColourWeight = 1.0F;

// The kernels' tails below this share of their middle are left out (the
// bench's figures are the same with them).
constexpr float kTail = 0.06F;

// Elements darker than this share of the palette's darkest colour above
// black are left as error diffusion mixed them (refine_as_seen).
constexpr float kSparse = 0.5F;

// Sweeps over the screen at most, down and up by turns; the later ones
// change few elements. (Four such did as well on the bench as six all
// down the screen.)
constexpr int kSweeps = 4;

// The luminance below which L* is linear in it: darker parts weigh no
// more than it.
constexpr float kLinearLightness = 0.008856F;

// Blocks of the screen a sweep looks at only if a change of the sweep
// before reached them.
constexpr int kBlock = 8;

constexpr int kChannels = 3;
constexpr std::size_t kSlots = 16;

// Luminance, red against green, yellow against blue.
std::array<float, kChannels> channels_of(const LinearRgb& c) {
  return {0.2126F * c.r + 0.7152F * c.g + 0.0722F * c.b, c.r - c.g, 0.5F * (c.r + c.g) - c.b};
}

// The autocorrelation of a Gaussian blur, one dimension of it (the blur,
// and so its autocorrelation, is the product of one across and one down).
struct Kernel {
  std::vector<float> taps;  // from -radius to radius
  int radius = 0;
  float middle = 0;  // of the two-dimensional kernel: taps[radius] squared
};

Kernel autocorrelation_of(double sigma) {
  const int reach = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> taps(static_cast<std::size_t>(2 * reach + 1));
  double* blur = taps.data() + reach;  // blur[-reach] to blur[reach]
  auto gaussian = [sigma](int i) {
    return std::exp(-static_cast<double>(i * i) / (2 * sigma * sigma));
  };
  double sum = 0;
  for (int i = -reach; i <= reach; ++i) sum += gaussian(i);
  for (int i = -reach; i <= reach; ++i) blur[i] = gaussian(i) / sum;
  auto at = [&](int d) {
    double acc = 0;
    for (int i = std::max(-reach, -reach - d); i <= std::min(reach, reach - d); ++i)
      acc += blur[i] * blur[i + d];
    return acc;
  };
  const double middle = at(0);
  int radius = 2 * reach;
  while (radius > 1 && at(radius) < kTail * middle) --radius;
  Kernel k;
  k.radius = radius;
  for (int d = -radius; d <= radius; ++d) k.taps.push_back(static_cast<float>(at(d)));
  k.middle = k.taps[static_cast<std::size_t>(radius)] * k.taps[static_cast<std::size_t>(radius)];
  return k;
}

// One over the cube root of v, for v from kLinearLightness to a little
// over 1: a first guess from v's exponent, taken a third and negated in the
// bits of the float, then three of Newton's steps (each about doubles the
// correct digits, to the float's own precision).
float inverse_cube_root(float v) {
  float y = std::bit_cast<float>(0x54A2FA8CU - std::bit_cast<std::uint32_t>(v) / 3);
  for (int step = 0; step < 3; ++step) y = y * (4.0F - v * y * y * y) * (1.0F / 3);
  return y;
}

// Adds the kernel k, times d1, to the plane around `at1`, and times d2
// around `at2` when that is given (two planes of one kernel), rows
// `row_step` apart; with the kernel's radius known here, the loops unroll.
template <int R>
void add_around(const float* kernel_taps, std::ptrdiff_t row_step, float d1, float d2, float* at1,
                float* at2) {
  // The taps copied, so that the compiler knows no plane holds them.
  std::array<float, 2 * R + 1> taps{};
  std::copy(kernel_taps - R, kernel_taps + R + 1, taps.begin());
  for (int dy = 0; dy <= 2 * R; ++dy) {
    const float f1 = taps[dy] * d1;
    float* row1 = at1 + (dy - R) * row_step - R;
    for (int dx = 0; dx <= 2 * R; ++dx) row1[dx] += f1 * taps[dx];
    if (at2 != nullptr) {
      const float f2 = taps[dy] * d2;
      float* row2 = at2 + (dy - R) * row_step - R;
      for (int dx = 0; dx <= 2 * R; ++dx) row2[dx] += f2 * taps[dx];
    }
  }
}

void add_around(const Kernel& k, std::ptrdiff_t row_step, float d1, float d2, float* at1,
                float* at2) {
  const float* taps = k.taps.data() + k.radius;
  switch (k.radius) {
    case 2:
      return add_around<2>(taps, row_step, d1, d2, at1, at2);
    case 4:
      return add_around<4>(taps, row_step, d1, d2, at1, at2);
    default:
      for (int dy = -k.radius; dy <= k.radius; ++dy) {
        for (int dx = -k.radius; dx <= k.radius; ++dx) {
          at1[dy * row_step + dx] += taps[dy] * d1 * taps[dx];
          if (at2 != nullptr) at2[dy * row_step + dx] += taps[dy] * d2 * taps[dx];
        }
      }
  }
}

}  // namespace

void refine_as_seen(const std::vector<LinearRgb>& light, const std::vector<bool>& fixed,
                    const std::vector<LinearRgb>& palette_light, Indices* indices) {
  constexpr int w = screen_width, h = screen_height;
  const std::array<Kernel, kChannels> kernels{autocorrelation_of(kLightSigma),
                                              autocorrelation_of(kColourSigma),
                                              autocorrelation_of(kColourSigma)};
  const std::array<float, kChannels> weight{1.0F, kColourWeight, kColourWeight};
  int pad = 0;
  for (const Kernel& k : kernels) pad = std::max(pad, k.radius);
  // The planes of c * e carry a border of `pad` on every side, so that an
  // update near the screen's edge needs no clipping.
  const int stride = w + 2 * pad;
  const auto plane_size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 2 * pad);
  auto at = [stride, pad](int x, int y) {
    return static_cast<std::size_t>(y + pad) * static_cast<std::size_t>(stride) +
           static_cast<std::size_t>(x + pad);
  };

  // The palette in the channels, and scaled by the root of weight x middle,
  // in which the best change of an element is to the nearest colour.
  const std::size_t colours = std::min(palette_light.size(), kSlots);
  std::array<std::array<float, kSlots>, kChannels> palette{}, scaled{};
  std::array<float, kChannels> root{};
  std::array<float, kChannels> step{};  // root / middle
  for (int c = 0; c < kChannels; ++c) {
    root[c] = std::sqrt(weight[c] * kernels[c].middle);
    step[c] = root[c] / kernels[c].middle;
  }
  for (std::size_t k = 0; k < kSlots; ++k) {
    const std::array<float, kChannels> v =
        k < colours ? channels_of(palette_light[k]) : std::array<float, kChannels>{};
    for (int c = 0; c < kChannels; ++c) {
      palette[c][k] = v[c];
      scaled[c][k] = k < colours ? root[c] * v[c] : 1e18F;  // an empty slot is never nearest
    }
  }

  // Where the picture is darker than half the palette's darkest colour
  // above black (in luminance), error diffusion mixes it from sparse dots
  // of that colour in black, and the search would take many of them away:
  // a dot alone costs more in the sum of squares than the mean it makes (a
  // faint glow on black came out a quarter too dark, its blue a third).
  // Such elements keep their colour.
  float darkest = 1;
  for (std::size_t k = 0; k < colours; ++k)
    if (palette[0][k] > 0) darkest = std::min(darkest, palette[0][k]);
  const float too_dark = kSparse * darkest;

  // Each element's weight, and its weighted error, then c * e; and which
  // elements keep their colour.
  std::vector<float> weight_of(kPixels);
  std::vector<std::uint8_t> kept(kPixels);
  std::array<std::vector<float>, kChannels> plane;
  for (auto& p : plane) p.assign(plane_size, 0.0F);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(element_index(x, y));
      const std::array<float, kChannels> source = channels_of(light[i]);
      const float s = inverse_cube_root(std::max(source[0], kLinearLightness));
      weight_of[i] = s;
      kept[i] = static_cast<std::uint8_t>(fixed[i] || source[0] < too_dark);
      const std::size_t k = (*indices)[i];
      for (int c = 0; c < kChannels; ++c) plane[c][at(x, y)] = s * (palette[c][k] - source[c]);
    }
  }
  {
    std::vector<float> across(plane_size, 0.0F);
    for (int c = 0; c < kChannels; ++c) {
      const Kernel& k = kernels[c];
      const float* taps = k.taps.data() + k.radius;
      std::vector<float>& p = plane[c];
      // Each sum is taken tap by tap in order, a whole row at a time.
      for (int y = 0; y < h; ++y) {
        float* out = across.data() + at(0, y);
        const float* in = p.data() + at(0, y);
        for (int d = -k.radius; d <= k.radius; ++d) {
          const float t = taps[d];
          for (int x = 0; x < w; ++x) out[x] += t * in[x + d];
        }
      }
      std::fill(p.begin(), p.end(), 0.0F);
      for (int y = 0; y < h; ++y) {
        float* out = p.data() + at(0, y);
        for (int d = -k.radius; d <= k.radius; ++d) {
          const float t = taps[d];
          const float* in = across.data() + at(0, y + d);
          for (int x = 0; x < w; ++x) out[x] += t * in[x];
        }
      }
      std::fill(across.begin(), across.end(), 0.0F);
    }
  }

  constexpr int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
  auto block_of = [](int x, int y) {
    return static_cast<std::size_t>(y / kBlock) * static_cast<std::size_t>(bw) +
           static_cast<std::size_t>(x / kBlock);
  };
  std::vector<std::uint8_t> dirty(static_cast<std::size_t>(bw * bh), 1), next(dirty.size());
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    bool changed = false;
    std::fill(next.begin(), next.end(), 0);
    // Down the screen, then up it: what a sweep changed late is weighed
    // again early in the next.
    const bool up = sweep % 2 == 1;
    for (int swept_y = 0; swept_y < h; ++swept_y) {
      const int y = up ? h - 1 - swept_y : swept_y;
      for (int swept_x = 0; swept_x < w; ++swept_x) {
        const int x = up ? w - 1 - swept_x : swept_x;
        if (dirty[block_of(x, y)] == 0) continue;
        const std::size_t i = static_cast<std::size_t>(element_index(x, y));
        if (kept[i] != 0) continue;
        const std::size_t cur = (*indices)[i];
        const float s = weight_of[i];
        const std::size_t j = at(x, y);
        // The colour the element would best show, in the scaled channels,
        // and the palette's distances to it.
        const float pull = 1 / s;
        const float want0 = scaled[0][cur] - step[0] * pull * plane[0][j],
                    want1 = scaled[1][cur] - step[1] * pull * plane[1][j],
                    want2 = scaled[2][cur] - step[2] * pull * plane[2][j];
        std::array<float, kSlots> apart{};
        for (std::size_t k = 0; k < kSlots; ++k) {
          const float d0 = scaled[0][k] - want0, d1 = scaled[1][k] - want1,
                      d2 = scaled[2][k] - want2;
          apart[k] = d0 * d0 + d1 * d1 + d2 * d2;
        }
        // Mostly no colour is nearer than the element's own, which all 16
        // compared at once tell before the nearest is looked for.
        const float own = apart[cur];
        int any_nearer = 0;
        for (std::size_t k = 0; k < kSlots; ++k) any_nearer |= apart[k] < own ? 1 : 0;
        if (any_nearer == 0) continue;
        float nearest = apart[0];
        for (std::size_t k = 1; k < kSlots; ++k) nearest = std::min(nearest, apart[k]);
        unsigned at_nearest = 0;
        for (std::size_t k = 0; k < kSlots; ++k)
          at_nearest |= static_cast<unsigned>(apart[k] == nearest) << k;
        const auto best = static_cast<std::size_t>(std::countr_zero(at_nearest));
        (*indices)[i] = static_cast<std::uint8_t>(best);
        changed = true;
        // c * e around the element, luminance and then the two colour
        // channels (of one kernel) together.
        const auto row_step = static_cast<std::ptrdiff_t>(stride);
        {
          const float d = s * (palette[0][best] - palette[0][cur]);
          add_around(kernels[0], row_step, d, 0, plane[0].data() + j, nullptr);
        }
        {
          const float d1 = s * (palette[1][best] - palette[1][cur]),
                      d2 = s * (palette[2][best] - palette[2][cur]);
          add_around(kernels[1], row_step, d1, d2, plane[1].data() + j, plane[2].data() + j);
        }
        const int y0 = std::max(0, y - pad) / kBlock, y1 = std::min(h - 1, y + pad) / kBlock;
        const int x0 = std::max(0, x - pad) / kBlock, x1 = std::min(w - 1, x + pad) / kBlock;
        for (int by = y0; by <= y1; ++by)
          for (int bx = x0; bx <= x1; ++bx) next[block_of(bx * kBlock, by * kBlock)] = 1;
      }
    }
    if (!changed) break;
    std::swap(dirty, next);
  }
}

}  // namespace velk::img::reduction
