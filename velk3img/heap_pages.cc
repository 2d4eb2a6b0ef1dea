// SPDX-License-Identifier: GPL-3.0-or-later
#include "heap_pages.h"

#include <cstdint>
#include <cstdlib>  // which C library, for __GLIBC__

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velk::img {

void keep_one_heap_in_large_pages() {
#if defined(__linux__) && defined(__GLIBC__)
  constexpr int kMiB = 1 << 20;
  // glibc's largest threshold for a block of its own on 64 bits.
  constexpr int kOwnMappingFrom = 32 * kMiB;
  constexpr std::uintptr_t kLargePage = 2 * kMiB;
  if (mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom) == 0) return;
  mallopt(M_TRIM_THRESHOLD, 2 * kOwnMappingFrom);
  mallopt(M_TOP_PAD, 32 * kMiB);
  const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // A block beyond what the heap has now grows it by the pad (through a
  // volatile pointer: the compiler drops a block freed unused).
  void* volatile block = std::malloc(256 * 1024);
  std::free(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (start == static_cast<std::uintptr_t>(-1) || end <= first) return;
  madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

}  // namespace velk::img
