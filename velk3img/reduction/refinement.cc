// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/refinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reduction/float_vector.h"
#include "reduction/slot_minimum.h"

namespace velk::img::reduction {
namespace {

// How widely the eye blurs luminance and colour (the sigma of each
// Gaussian, in elements), and how much an error of colour weighs against
// one of luminance, less in a vivid part of the picture: one over 1 +
// kChromaDamp x the source's chroma in L*a*b*, as CIEDE2000 weighs a
// difference of chroma and hue less between vivid colours (its own
// factor, 0.045, damped the colour of the bench's paintings too much).
// All fitted on the quality bench's pictures by their seen figure, which
// was worse with either blur wider or narrower, and with colour weighing
// less or more.
constexpr double kLightSigma = 0.7, kColourSigma = 1.2;
constexpr float kColourWeight = 1.2F;
constexpr float kChromaDamp = 0.015F;

// The kernels' tails below this share of their middle are left out (the
// bench's figures are the same with them).
constexpr float kTail = 0.06F;

// Elements darker than this share of the palette's darkest colour above
// black are left as error diffusion mixed them (refine_as_seen).
constexpr float kSparse = 0.5F;

// Sweeps over the screen at most, down and up by turns; the later ones
// change fewer elements. (Four such did as well on the bench as six all
// down the screen.)
constexpr int kSweeps = 4;

// The neighbours an element may swap colours with: the one after it in
// its row and the one below (so each pair is weighed once a sweep; the
// diagonal ones as well did no better on the bench).
constexpr std::array<std::array<int, 2>, 2> kSwapWith{{{1, 0}, {0, 1}}};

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
  // (std::memcpy, not std::bit_cast, which the page's C++ library lacks.)
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits = 0x54A2FA8CU - bits / 3;
  float y = 0;
  std::memcpy(&y, &bits, sizeof y);
  for (int step = 0; step < 3; ++step) y = y * (4.0F - v * y * y * y) * (1.0F / 3);
  return y;
}

// The chroma of a colour in CIE L*a*b* (D65), near enough for a weight:
// a* and b* are differences of cube roots of X, Y and Z, here each
// difference taken along the cube root's slope at the colour's own
// luminance, one third of `weight` squared (weight being one over the
// cube root of the luminance, as refine_as_seen weighs an element).
float chroma_of(const LinearRgb& c, float weight) {
  const float x = (0.4124564F * c.r + 0.3575761F * c.g + 0.1804375F * c.b) / 0.95047F;
  const float y = 0.2126729F * c.r + 0.7151522F * c.g + 0.0721750F * c.b;
  const float z = (0.0193339F * c.r + 0.1191920F * c.g + 0.9503041F * c.b) / 1.08883F;
  const float slope = weight * weight * (1.0F / 3);
  const float a = 500 * slope * (x - y), b = 200 * slope * (y - z);
  return std::sqrt(a * a + b * b);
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

// The search's state: the palette in the channels; each element's weight,
// and whether it keeps its colour; and for each channel the plane of c * e,
// with a border of `pad` on every side, so that a change near the
// screen's edge needs no clipping.
struct Search {
  std::array<Kernel, kChannels> kernels{autocorrelation_of(kLightSigma),
                                        autocorrelation_of(kColourSigma),
                                        autocorrelation_of(kColourSigma)};
  std::array<float, kChannels> weight{1.0F, kColourWeight, kColourWeight};
  int pad = std::max({kernels[0].radius, kernels[1].radius, kernels[2].radius});
  int stride = screen_width + 2 * pad;
  std::array<std::vector<float>, kChannels> plane;

  std::size_t colours = 0;
  // The palette in the channels, and scaled by the root of weight x middle,
  // in which the best change of an element is to the nearest colour; and
  // root / middle, the step from c * e to that colour.
  std::array<std::array<float, kSlots>, kChannels> palette{}, scaled{};
  std::array<float, kChannels> step{};
  // What a swap with a neighbour (each of kSwapWith is as near) adds to
  // the cost, in each channel: its weight times the kernel's middle, twice
  // the weight times the kernel one element off, and twice the weight.
  // (The three channels and a fourth lane of nothing, as are `colour` and
  // the weights a swap takes, so that a swap's three are reckoned at once.)
  Float4 swap_middle{}, swap_beside{}, swap_twice{};
  // Each palette colour in the channels, and nothing.
  std::array<Float4, kSlots> colour{};

  // Each element's weight of luminance and of colour, and one over each.
  struct Weights {
    float light, colour, light_pull, colour_pull;
  };
  std::vector<Weights> weight_of = std::vector<Weights>(kPixels);
  std::vector<std::uint8_t> kept = std::vector<std::uint8_t>(kPixels);

  std::size_t at(int x, int y) const {
    return static_cast<std::size_t>(y + pad) * static_cast<std::size_t>(stride) +
           static_cast<std::size_t>(x + pad);
  }
};

void set_palette(const std::vector<LinearRgb>& palette_light, Search* s) {
  s->colours = std::min(palette_light.size(), kSlots);
  std::array<float, kChannels> root{};
  for (int c = 0; c < kChannels; ++c) {
    const Kernel& k = s->kernels[c];
    root[c] = std::sqrt(s->weight[c] * k.middle);
    s->step[c] = root[c] / k.middle;
    const auto middle_tap = static_cast<std::size_t>(k.radius);
    const float beside = k.taps[middle_tap] * k.taps[middle_tap + 1];
    s->swap_middle[c] = s->weight[c] * k.middle;
    s->swap_beside[c] = 2 * s->weight[c] * beside;
    s->swap_twice[c] = 2 * s->weight[c];
  }
  for (std::size_t k = 0; k < kSlots; ++k) {
    const std::array<float, kChannels> v =
        k < s->colours ? channels_of(palette_light[k]) : std::array<float, kChannels>{};
    for (int c = 0; c < kChannels; ++c) {
      s->palette[c][k] = v[c];
      s->scaled[c][k] = k < s->colours ? root[c] * v[c] : 1e18F;  // an empty slot is never nearest
    }
    s->colour[k] = Float4{v[0], v[1], v[2], 0};
  }
}

// Each element's weight, which elements keep their colour, and the planes
// of c * e of the screen as it is.
void set_error(const std::vector<LinearRgb>& light, const std::vector<bool>& fixed,
               const Indices& indices, Search* s) {
  // Where the picture is darker than half the palette's darkest colour
  // above black (in luminance), error diffusion mixes it from sparse dots
  // of that colour in black, and the search would take many of them away:
  // a dot alone costs more in the sum of squares than the mean it makes (a
  // faint glow on black came out a quarter too dark, its blue a third).
  // Such elements keep their colour.
  float darkest = 1;
  for (std::size_t k = 0; k < s->colours; ++k)
    if (s->palette[0][k] > 0) darkest = std::min(darkest, s->palette[0][k]);
  const float too_dark = kSparse * darkest;

  const auto plane_size =
      static_cast<std::size_t>(s->stride) * static_cast<std::size_t>(screen_height + 2 * s->pad);
  for (auto& p : s->plane) p.assign(plane_size, 0.0F);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const std::size_t i = static_cast<std::size_t>(element_index(x, y));
      const std::array<float, kChannels> source = channels_of(light[i]);
      const float weight = inverse_cube_root(std::max(source[0], kLinearLightness));
      const float colour_weight = weight / (1.0F + kChromaDamp * chroma_of(light[i], weight));
      s->weight_of[i] = {weight, colour_weight, 1 / weight, 1 / colour_weight};
      s->kept[i] = static_cast<std::uint8_t>(fixed[i] || source[0] < too_dark);
      const std::size_t k = indices[i];
      for (int c = 0; c < kChannels; ++c)
        s->plane[c][s->at(x, y)] =
            (c == 0 ? weight : colour_weight) * (s->palette[c][k] - source[c]);
    }
  }
  std::vector<float> across(plane_size, 0.0F);
  for (int c = 0; c < kChannels; ++c) {
    const Kernel& k = s->kernels[c];
    const float* taps = k.taps.data() + k.radius;
    std::vector<float>& p = s->plane[c];
    // Each sum is taken tap by tap in order, a whole row at a time.
    for (int y = 0; y < screen_height; ++y) {
      float* out = across.data() + s->at(0, y);
      const float* in = p.data() + s->at(0, y);
      for (int d = -k.radius; d <= k.radius; ++d) {
        const float t = taps[d];
        for (int x = 0; x < screen_width; ++x) out[x] += t * in[x + d];
      }
    }
    std::fill(p.begin(), p.end(), 0.0F);
    for (int y = 0; y < screen_height; ++y) {
      float* out = p.data() + s->at(0, y);
      for (int d = -k.radius; d <= k.radius; ++d) {
        const float t = taps[d];
        const float* in = across.data() + s->at(0, y + d);
        for (int x = 0; x < screen_width; ++x) out[x] += t * in[x];
      }
    }
    std::fill(across.begin(), across.end(), 0.0F);
  }
}

// The element at (x, y) changed from palette colour `from` to `to`: c * e
// around it.
void change(int x, int y, std::size_t from, std::size_t to, Search* s) {
  const Search::Weights& weights = s->weight_of[static_cast<std::size_t>(element_index(x, y))];
  const float weight = weights.light, colour_weight = weights.colour;
  const std::size_t j = s->at(x, y);
  const auto row_step = static_cast<std::ptrdiff_t>(s->stride);
  // Luminance, and then the two colour channels (of one kernel) together.
  const float d0 = weight * (s->palette[0][to] - s->palette[0][from]);
  add_around(s->kernels[0], row_step, d0, 0, s->plane[0].data() + j, nullptr);
  const float d1 = colour_weight * (s->palette[1][to] - s->palette[1][from]),
              d2 = colour_weight * (s->palette[2][to] - s->palette[2][from]);
  add_around(s->kernels[1], row_step, d1, d2, s->plane[1].data() + j, s->plane[2].data() + j);
}

// The best move for the element at (x, y), and what it does to the cost
// (it is taken when that is below 0): its own change to another colour, or
// a swap of colours with a neighbour of kSwapWith.
struct Move {
  float gain = 0;
  std::size_t to = 0;  // the colour it takes
  int swap = -1;       // the neighbour it swaps with, of kSwapWith
};

Move best_move(int x, int y, const Indices& indices, const Search& s) {
  const std::size_t i = static_cast<std::size_t>(element_index(x, y));
  const std::size_t cur = indices[i];
  const Search::Weights& weights = s.weight_of[i];
  const float weight = weights.light, colour_weight = weights.colour;
  const float pull = weights.light_pull, colour_pull = weights.colour_pull;
  const std::size_t j = s.at(x, y);
  // The colour the element would best show, in the scaled channels, and the
  // palette's distances to it, each channel times its weight squared: each
  // less its own colour's is what changing to that colour does to the cost.
  const float want0 = s.scaled[0][cur] - s.step[0] * pull * s.plane[0][j],
              want1 = s.scaled[1][cur] - s.step[1] * colour_pull * s.plane[1][j],
              want2 = s.scaled[2][cur] - s.step[2] * colour_pull * s.plane[2][j];
  const float light2 = weight * weight, colour2 = colour_weight * colour_weight;
  std::array<float, kSlots> apart{};
  for (std::size_t k = 0; k < kSlots; ++k) {
    const float d0 = s.scaled[0][k] - want0, d1 = s.scaled[1][k] - want1,
                d2 = s.scaled[2][k] - want2;
    apart[k] = light2 * (d0 * d0) + colour2 * (d1 * d1 + d2 * d2);
  }
  const float own = apart[cur];
  Move move{0, cur, -1};
  // Mostly no colour is nearer than the element's own.
  const float nearest = least_of(apart);
  if (nearest < own) {
    move.to = first_at_most(apart, nearest);
    move.gain = nearest - own;
  }
  // A swap is the element's change to the neighbour's colour, the
  // neighbour's to the element's, and the two changes seen together: d
  // here and -d there, one element apart, take 2 d^2 c(1) off the sum.
  // With a neighbour of the element's own colour, d is 0 and so is the
  // gain, which is never taken; it is weighed all the same, since whether
  // a neighbour has the same colour is as good as a toss of a coin to the
  // processor, which would guess wrong at every other element.
  const Float4 here{weight, colour_weight, colour_weight, 0};
  for (std::size_t n = 0; n < kSwapWith.size(); ++n) {
    const int qx = x + kSwapWith[n][0], qy = y + kSwapWith[n][1];
    if (qx >= screen_width || qy >= screen_height) continue;
    const std::size_t qi = i + static_cast<std::size_t>(kSwapWith[n][0]) +
                           static_cast<std::size_t>(kSwapWith[n][1]) * screen_width;
    const std::size_t b = indices[qi];
    const std::size_t qj =
        j + static_cast<std::size_t>(kSwapWith[n][0]) +
        static_cast<std::size_t>(kSwapWith[n][1]) * static_cast<std::size_t>(s.stride);
    const Search::Weights& q = s.weight_of[qi];
    const Float4 there{q.light, q.colour, q.colour, 0};
    const Float4 plane{s.plane[0][qj], s.plane[1][qj], s.plane[2][qj], 0};
    const Float4 d = s.colour[b] - s.colour[cur];
    const Float4 together =
        d * (d * (there * there * s.swap_middle - here * there * s.swap_beside) -
             there * s.swap_twice * plane);
    const float gain = apart[b] - own + together[0] + together[1] + together[2];
    if (gain < move.gain && s.kept[qi] == 0) move = {gain, b, static_cast<int>(n)};
  }
  return move;
}

// Adds the kernel k around two neighbouring elements at once, times d_here
// around `here` and d_there around the element after it (`down` false) or
// below it (`down` true): each row of the two kernels' union, one element
// longer across or down than the kernel, taken once.
template <int R>
void add_pair(const float* kernel_taps, std::ptrdiff_t row_step, bool down,
              const std::array<float, 2>& d_here, const std::array<float, 2>& d_there, float* here1,
              float* here2) {
  std::array<float, 2 * R + 1> taps{};
  std::copy(kernel_taps - R, kernel_taps + R + 1, taps.begin());
  // The two kernels' sum along the axis they lie on, per plane: offsets -R
  // to R + 1 from `here`.
  std::array<std::array<float, 2 * R + 2>, 2> along{};
  for (std::size_t p = 0; p < 2; ++p) {
    for (int u = 0; u <= 2 * R + 1; ++u) {
      const float a = u <= 2 * R ? d_here[p] * taps[static_cast<std::size_t>(u)] : 0.0F;
      const float b = u >= 1 ? d_there[p] * taps[static_cast<std::size_t>(u - 1)] : 0.0F;
      along[p][static_cast<std::size_t>(u)] = a + b;
    }
  }
  float* const here[2] = {here1, here2};
  for (std::size_t p = 0; p < 2; ++p) {
    if (here[p] == nullptr) continue;
    const auto& g = along[p];
    if (down) {
      for (int v = 0; v <= 2 * R + 1; ++v) {
        float* row = here[p] + (v - R) * row_step - R;
        const float f = g[static_cast<std::size_t>(v)];
        for (int u = 0; u <= 2 * R; ++u) row[u] += f * taps[static_cast<std::size_t>(u)];
      }
    } else {
      for (int v = 0; v <= 2 * R; ++v) {
        float* row = here[p] + (v - R) * row_step - R;
        const float t = taps[static_cast<std::size_t>(v)];
        for (int u = 0; u <= 2 * R + 1; ++u) row[u] += t * g[static_cast<std::size_t>(u)];
      }
    }
  }
}

void add_pair(const Kernel& k, std::ptrdiff_t row_step, bool down,
              const std::array<float, 2>& d_here, const std::array<float, 2>& d_there, float* here1,
              float* here2) {
  const float* taps = k.taps.data() + k.radius;
  switch (k.radius) {
    case 2:
      return add_pair<2>(taps, row_step, down, d_here, d_there, here1, here2);
    case 4:
      return add_pair<4>(taps, row_step, down, d_here, d_there, here1, here2);
    default: {
      const std::ptrdiff_t next = down ? row_step : 1;
      add_around(k, row_step, d_here[0], d_here[1], here1, here2);
      add_around(k, row_step, d_there[0], d_there[1], here1 + next,
                 here2 != nullptr ? here2 + next : nullptr);
    }
  }
}

// The elements at (x, y) and its neighbour n of kSwapWith swapped colours,
// `from` and `to` (the neighbour's): c * e around both.
void change_pair(int x, int y, std::size_t n, std::size_t from, std::size_t to, Search* s) {
  const int qx = x + kSwapWith[n][0], qy = y + kSwapWith[n][1];
  const Search::Weights& here = s->weight_of[static_cast<std::size_t>(element_index(x, y))];
  const Search::Weights& there = s->weight_of[static_cast<std::size_t>(element_index(qx, qy))];
  const std::size_t j = s->at(x, y);
  const auto row_step = static_cast<std::ptrdiff_t>(s->stride);
  const bool down = kSwapWith[n][1] != 0;
  std::array<float, kChannels> d{};
  for (int c = 0; c < kChannels; ++c) d[c] = s->palette[c][to] - s->palette[c][from];
  add_pair(s->kernels[0], row_step, down, {here.light * d[0], 0}, {-there.light * d[0], 0},
           s->plane[0].data() + j, nullptr);
  add_pair(s->kernels[1], row_step, down, {here.colour * d[1], here.colour * d[2]},
           {-there.colour * d[1], -there.colour * d[2]}, s->plane[1].data() + j,
           s->plane[2].data() + j);
}

}  // namespace

void refine_as_seen(const std::vector<LinearRgb>& light, const std::vector<bool>& fixed,
                    const std::vector<LinearRgb>& palette_light, Indices* indices) {
  constexpr int w = screen_width, h = screen_height;
  Search s;
  set_palette(palette_light, &s);
  set_error(light, fixed, *indices, &s);

  constexpr int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
  auto block_of = [](int x, int y) {
    return static_cast<std::size_t>(y / kBlock) * static_cast<std::size_t>(bw) +
           static_cast<std::size_t>(x / kBlock);
  };
  std::vector<std::uint8_t> dirty(static_cast<std::size_t>(bw * bh), 1), next(dirty.size());
  // The blocks a change at (x, y) reaches are weighed again in the next
  // sweep.
  auto reached = [&](int x, int y) {
    const int y0 = std::max(0, y - s.pad) / kBlock, y1 = std::min(h - 1, y + s.pad) / kBlock;
    const int x0 = std::max(0, x - s.pad) / kBlock, x1 = std::min(w - 1, x + s.pad) / kBlock;
    for (int by = y0; by <= y1; ++by)
      for (int bx = x0; bx <= x1; ++bx) next[block_of(bx * kBlock, by * kBlock)] = 1;
  };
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
        if (s.kept[static_cast<std::size_t>(element_index(x, y))] != 0) continue;
        const Move move = best_move(x, y, *indices, s);
        if (!(move.gain < 0)) continue;
        changed = true;
        std::uint8_t& k = (*indices)[static_cast<std::size_t>(element_index(x, y))];
        if (move.swap >= 0) {
          const auto n = static_cast<std::size_t>(move.swap);
          const int qx = x + kSwapWith[n][0], qy = y + kSwapWith[n][1];
          change_pair(x, y, n, k, move.to, &s);
          (*indices)[static_cast<std::size_t>(element_index(qx, qy))] = k;
          reached(qx, qy);
        } else {
          change(x, y, k, move.to, &s);
        }
        k = static_cast<std::uint8_t>(move.to);
        reached(x, y);
      }
    }
    if (!changed) break;
    std::swap(dirty, next);
  }
}

}  // namespace velk::img::reduction
