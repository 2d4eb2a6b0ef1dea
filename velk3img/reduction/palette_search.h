// SPDX-License-Identifier: GPL-3.0-or-later
// The palette search: up to 16 console colours chosen to minimise the
// summed eye-weighted distance of a histogram's colours (times their
// weights) to their nearest palette colour. Greedily one colour after
// another, each the one that lowers the sum most, until 16 are chosen or
// none lowers it; then each slot swapped, while that lowers the sum, for
// the best console colour around it (one level either way in each
// channel).
#ifndef VELK3IMG_REDUCTION_PALETTE_SEARCH_H_
#define VELK3IMG_REDUCTION_PALETTE_SEARCH_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "reduction/candidates.h"
#include "reduction/histogram.h"

namespace velk::img::reduction {

// Memory for the palette search's table of costs, kept from one search to
// the next: fresh memory costs a page fault every 4 KiB, which for a table
// of megabytes is much of a search's time.
class CostTable {
 public:
  // Room for at least `size` costs, whose values are left as they were.
  float* room(std::size_t size) {
    if (size > size_) data_.reset(new float[size]), size_ = size;
    return data_.get();
  }

 private:
  std::unique_ptr<float[]> data_;
  std::size_t size_ = 0;
};

// Up to 16 of `candidates` (console colours) for the histogram, begun with
// those of `start` that are candidates, in their order; the console colours
// chosen, in the order of their slots.
std::vector<int> choose_palette(const Histogram& histogram, const std::vector<int>& candidates,
                                const Candidates& all, const std::vector<int>& start,
                                CostTable& table);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_PALETTE_SEARCH_H_
