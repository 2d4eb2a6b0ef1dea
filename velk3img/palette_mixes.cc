// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest mix by Wolfe's algorithm for the point of least norm in a
// polytope, with everything taken relative to `want`: a corral of at most
// four palette colours (one, an edge, a triangle, a tetrahedron) holds the
// nearest mix found so far; the palette colour furthest along the way from
// it towards `want` joins the corral, and the corral's nearest point of
// its affine hull is taken, stepping back to the corral's own hull and
// dropping the colours that leave it, until no palette colour lies further
// towards `want` than the mix itself. Exact in a few steps where plain
// steps towards single colours would zigzag along an edge or a face.
#include "palette_mixes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace velk::img {
namespace {

struct Vec {
  double x, y, z;
};

double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The weights (summing to 1) of the point of least norm of the affine hull
// of points[0..n), or false when the points are affinely dependent.
bool affine_nearest(const std::array<Vec, 4>& points, std::size_t n, std::array<double, 4>* a) {
  // The point is points[0] + sum of b[k] (points[k + 1] - points[0]); the
  // normal equations (D^T D) b = -D^T points[0], by elimination with
  // partial pivoting.
  const std::size_t m = n - 1;
  std::array<Vec, 3> d{};
  for (std::size_t k = 0; k < m; ++k) {
    d[k] = {points[k + 1].x - points[0].x, points[k + 1].y - points[0].y,
            points[k + 1].z - points[0].z};
  }
  std::array<std::array<double, 4>, 3> rows{};
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) rows[i][j] = dot(d[i], d[j]);
    rows[i][m] = -dot(d[i], points[0]);
  }
  for (std::size_t col = 0; col < m; ++col) {
    std::size_t pivot = col;
    for (std::size_t i = col + 1; i < m; ++i) {
      if (std::abs(rows[i][col]) > std::abs(rows[pivot][col])) pivot = i;
    }
    if (std::abs(rows[pivot][col]) < 1e-12) return false;
    std::swap(rows[col], rows[pivot]);
    for (std::size_t i = 0; i < m; ++i) {
      if (i == col) continue;
      const double f = rows[i][col] / rows[col][col];
      for (std::size_t j = col; j <= m; ++j) rows[i][j] -= f * rows[col][j];
    }
  }
  double rest = 1;
  for (std::size_t k = 0; k < m; ++k) {
    (*a)[k + 1] = rows[k][m] / rows[k][k];
    rest -= (*a)[k + 1];
  }
  (*a)[0] = rest;
  return true;
}

}  // namespace

float distance_to_mixes(const LinearRgb& want, const std::vector<LinearRgb>& palette) {
  std::vector<Vec> q(palette.size());
  std::transform(palette.begin(), palette.end(), q.begin(), [&](const LinearRgb& p) {
    return Vec{static_cast<double>(p.r) - want.r, static_cast<double>(p.g) - want.g,
               static_cast<double>(p.b) - want.b};
  });
  std::size_t first = 0;
  for (std::size_t i = 1; i < q.size(); ++i) {
    if (dot(q[i], q[i]) < dot(q[first], q[first])) first = i;
  }
  std::array<std::size_t, 4> corral{first};
  std::array<double, 4> weight{1};
  std::size_t n = 1;
  Vec mix = q[first];
  constexpr double kTiny = 1e-12;
  bool done = false;
  for (std::size_t step = 0; !done && step < 4 * q.size() + 8; ++step) {
    // The palette colour furthest towards `want` from the mix.
    std::size_t furthest = 0;
    for (std::size_t i = 1; i < q.size(); ++i) {
      if (dot(q[i], mix) < dot(q[furthest], mix)) furthest = i;
    }
    if (dot(mix, mix) - dot(q[furthest], mix) <= kTiny) break;  // none lies further
    if (n == 4 || std::find(corral.begin(), corral.begin() + static_cast<std::ptrdiff_t>(n),
                            furthest) != corral.begin() + static_cast<std::ptrdiff_t>(n)) {
      break;  // only rounding is left
    }
    corral[n] = furthest, weight[n] = 0, ++n;
    for (;;) {
      std::array<Vec, 4> points{};
      for (std::size_t k = 0; k < n; ++k) points[k] = q[corral[k]];
      std::array<double, 4> a{};
      if (!affine_nearest(points, n, &a)) {
        // The newcomer adds no dimension: only rounding brought it in.
        --n;
        done = true;
        break;
      }
      if (std::all_of(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n),
                      [](double v) { return v > kTiny; })) {
        weight = a;
        break;
      }
      // Back along the way to the affine point, as far as the corral's own
      // hull reaches; the colours whose weight falls to nothing leave.
      double theta = 1;
      for (std::size_t k = 0; k < n; ++k) {
        if (a[k] <= kTiny) theta = std::min(theta, weight[k] / (weight[k] - a[k]));
      }
      std::size_t kept = 0;
      double sum = 0;
      for (std::size_t k = 0; k < n; ++k) {
        const double w = theta * a[k] + (1 - theta) * weight[k];
        if (w > kTiny) corral[kept] = corral[k], weight[kept] = w, sum += w, ++kept;
      }
      n = kept;
      for (std::size_t k = 0; k < n; ++k) weight[k] /= sum;
      if (n == 1) {
        weight[0] = 1;
        break;
      }
    }
    mix = {0, 0, 0};
    for (std::size_t k = 0; k < n; ++k) {
      mix.x += weight[k] * q[corral[k]].x;
      mix.y += weight[k] * q[corral[k]].y;
      mix.z += weight[k] * q[corral[k]].z;
    }
  }
  return static_cast<float>(std::sqrt(dot(mix, mix)));
}

}  // namespace velk::img
