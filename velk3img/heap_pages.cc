// SPDX-License-Identifier: GPL-3.0-or-later
#include "heap_pages.h"

#include <cstddef>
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
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  if (mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom) == 0) return;
  mallopt(M_TRIM_THRESHOLD, 2 * kOwnMappingFrom);
  mallopt(M_TOP_PAD, 32 * kMiB);
  char* const start = static_cast<char*>(sbrk(0));
  // A block beyond what the heap has now grows it by the pad (through a
  // volatile pointer: the compiler drops a block freed unused).
  void* volatile block = std::malloc(std::size_t{256} << 10);
  std::free(block);
  char* const end = static_cast<char*>(sbrk(0));
  // sbrk's answer when it has none is (void*) -1.
  const auto at = reinterpret_cast<std::uintptr_t>(start);
  if (at == UINTPTR_MAX || reinterpret_cast<std::uintptr_t>(end) == UINTPTR_MAX) return;
  const std::size_t to_first = (kLargePage - at % kLargePage) % kLargePage;
  if (end - start <= static_cast<std::ptrdiff_t>(to_first)) return;
  char* const first = start + to_first;
  madvise(first, static_cast<std::size_t>(end - first), MADV_HUGEPAGE);
#endif
}

}  // namespace velk::img
