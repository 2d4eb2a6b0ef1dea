// SPDX-License-Identifier: GPL-3.0-or-later
// The least of sixteen figures, one for each palette slot, and the first
// slot that holds it, found four slots at a time and without a branch (a
// branch a slot mispredicts often, and the compiler, left to a loop over
// the slots, compares them one at a time).
#ifndef VELK3IMG_REDUCTION_SLOT_MINIMUM_H_
#define VELK3IMG_REDUCTION_SLOT_MINIMUM_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "reduction/float_vector.h"

namespace velk::img::reduction {

// The least of the sixteen (none of them NaN).
inline float least_of(const std::array<float, 16>& v) {
  auto lesser = [](Float4 a, Float4 b) { return a < b ? a : b; };
  const Float4 m = lesser(lesser(float4_at(&v[0]), float4_at(&v[4])),
                          lesser(float4_at(&v[8]), float4_at(&v[12])));
  return std::min(std::min(m[0], m[1]), std::min(m[2], m[3]));
}

// The first slot whose figure is at most `least` (the least of them: the
// first that holds it).
inline std::size_t first_at_most(const std::array<float, 16>& v, float least) {
  Word4 at{};
  for (std::size_t q = 0; q < 4; ++q) {
    const Word4 bits = Word4{1, 2, 4, 8} << static_cast<std::uint32_t>(4 * q);
    at |= reinterpret_cast<Word4>(float4_at(&v[4 * q]) <= least) & bits;
  }
  return static_cast<std::size_t>(std::countr_zero(at[0] | at[1] | at[2] | at[3]));
}

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_SLOT_MINIMUM_H_
