// SPDX-License-Identifier: GPL-3.0-or-later
// Four floats worked on as one, in a vector register of the processor:
// GCC's and Clang's vector types, which say outright what the compiler
// would otherwise have to find (and often does not, in a loop it unrolls
// whole first). Each lane is reckoned as a float alone would be, so the
// bits are those of the same work done one float at a time; where there
// are no vector instructions (the page's WebAssembly), that is how the
// compiler does it.
#ifndef VELK3IMG_REDUCTION_FLOAT_VECTOR_H_
#define VELK3IMG_REDUCTION_FLOAT_VECTOR_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velk::img::reduction {

using Float4 = float __attribute__((vector_size(16)));
using Word4 = std::uint32_t __attribute__((vector_size(16)));

// Four floats from `at` on.
inline Float4 float4_at(const float* at) {
  Float4 out;
  std::memcpy(&out, at, sizeof out);
  return out;
}

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_FLOAT_VECTOR_H_
