// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/palette_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <queue>

namespace velk::img::reduction {
namespace {

// The total of a row of `bins` costs, each first lowered to `now` where
// that is less (no lowering where `now` is null); eight partial sums, so
// that the compiler can use vector instructions, and alike either way, so
// that a row's total is the same bits whether or not there was a palette
// yet.
float row_total(const float* row, const float* now, std::size_t bins) {
  std::array<float, 8> partial{};
  std::size_t b = 0;
  if (now == nullptr) {
    for (; b + 8 <= bins; b += 8) {
      for (std::size_t j = 0; j < 8; ++j) partial[j] += row[b + j];
    }
  } else {
    for (; b + 8 <= bins; b += 8) {
      for (std::size_t j = 0; j < 8; ++j) partial[j] += std::min(now[b + j], row[b + j]);
    }
  }
  float sum = std::accumulate(partial.begin(), partial.end(), 0.0F);
  for (; b < bins; ++b) sum += now == nullptr ? row[b] : std::min(now[b], row[b]);
  return sum;
}

// The table of costs: cost[c * bins + b] is what bin b costs when
// candidate c is its nearest (its weight times its distance). With
// `totals`, also each row's total while the row is at hand (what the first
// colour of a palette begun afresh is chosen by).
void fill_costs(const Histogram& histogram, const std::vector<int>& candidates,
                const Candidates& all, float* cost, std::vector<float>* totals) {
  const std::size_t bins = histogram.colours.size();
  // The bins one quantity to an array, so that the distances from a
  // candidate to all of them are reckoned several at a time.
  std::vector<float> bin_l(bins), bin_a(bins), bin_b(bins), stretch(bins), chroma(bins), sl2(bins),
      sc2(bins), sh2(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    const Reference& p = histogram.colours[b];
    bin_l[b] = p.lab.l, bin_a[b] = p.lab.a, bin_b[b] = p.lab.b, stretch[b] = p.stretch;
    chroma[b] = p.chroma, sl2[b] = p.inv_sl2, sc2[b] = p.inv_sc2, sh2[b] = p.inv_sh2;
  }
  const float* weight = histogram.weight.data();
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const LabF q = all.lab[static_cast<std::size_t>(candidates[c])];
    float* row = &cost[c * bins];
    for (std::size_t b = 0; b < bins; ++b) {
      const Reference p{
          {bin_l[b], bin_a[b], bin_b[b]}, stretch[b], chroma[b], sl2[b], sc2[b], sh2[b]};
      row[b] = weight[b] * std::sqrt(eye_distance2(p, q));
    }
    if (totals != nullptr) (*totals)[c] = row_total(row, nullptr, bins);
  }
}

// A palette being chosen from the candidates of a table of costs.
struct Search {
  Search(const float* cost_table, std::size_t bin_count, std::size_t count)
      : cost(cost_table),
        bins(bin_count),
        taken(count),
        current(bin_count, std::numeric_limits<float>::max()) {}

  const float* row(std::size_t c) const { return &cost[c * bins]; }
  std::size_t count() const { return taken.size(); }

  // The total when candidate c joins a palette whose costs are `costs`.
  float total_with(const std::vector<float>& costs, std::size_t c) const {
    return row_total(row(c), costs.data(), bins);
  }

  // Candidate c in the next slot; `total` is the palette's total with it.
  void take(std::size_t c, float total) {
    chosen.push_back(c);
    taken[c] = true;
    current_total = total;
    lower_to(c);
  }

  // Each bin's cost lowered to its cost at candidate c where that is less.
  void lower_to(std::size_t c) {
    const float* r = row(c);
    for (std::size_t b = 0; b < bins; ++b) current[b] = std::min(current[b], r[b]);
  }

  const float* cost;
  std::size_t bins;
  std::vector<std::size_t> chosen;  // candidates, slot by slot
  std::vector<bool> taken;          // by candidate
  std::vector<float> current;       // each bin's cost at its nearest slot
  float current_total = std::numeric_limits<float>::max();
};

// The palette begun with the colours of `start` that are candidates.
void begin_with(const std::vector<int>& start, const std::vector<int>& candidates, Search& s) {
  for (const int grid : start) {
    const auto c = static_cast<std::size_t>(std::find(candidates.begin(), candidates.end(), grid) -
                                            candidates.begin());
    if (c == s.count() || s.taken[c]) continue;
    s.chosen.push_back(c);
    s.taken[c] = true;
    s.lower_to(c);
  }
  if (!s.chosen.empty())
    s.current_total = std::accumulate(s.current.begin(), s.current.end(), 0.0F);
}

// An empty palette's first colour: the candidate of the least total
// (`totals`, when the table gave them; reckoned here otherwise).
void take_first(std::vector<float>& totals, bool have_totals, Search& s) {
  if (!s.chosen.empty() || s.count() == 0) return;
  if (!have_totals) {
    for (std::size_t c = 0; c < s.count(); ++c) totals[c] = s.total_with(s.current, c);
  }
  const auto best =
      static_cast<std::size_t>(std::min_element(totals.begin(), totals.end()) - totals.begin());
  s.take(best, totals[best]);
}

// Greedily, the colour that lowers the total most, until 16 or none lowers
// it. What a colour saves only shrinks as the palette grows, so a saving
// reckoned earlier bounds it now: only the colour whose old saving is
// largest is reckoned again, until one's fresh saving beats every other's
// old one.
void add_greedily(Search& s) {
  const std::size_t count = s.count();
  std::vector<float> saving(count, std::numeric_limits<float>::infinity());
  std::vector<float> total_if(count);
  std::vector<std::size_t> reckoned_at(count, 0);
  // The colours not taken by their savings, fresh or old: the largest
  // first, and of equal ones the first candidate.
  struct Saving {
    float saving;
    std::size_t c;
  };
  auto smaller = [](const Saving& x, const Saving& y) {
    return x.saving < y.saving || (x.saving == y.saving && x.c > y.c);
  };
  std::priority_queue<Saving, std::vector<Saving>, decltype(smaller)> by_saving(smaller);
  for (std::size_t c = 0; c < count; ++c) {
    if (!s.taken[c]) by_saving.push({saving[c], c});
  }
  while (s.chosen.size() < 16 && !by_saving.empty()) {
    const std::size_t best = by_saving.top().c;
    if (saving[best] <= 0) break;  // no colour lowers the error any more
    by_saving.pop();
    if (reckoned_at[best] == s.chosen.size()) {
      s.take(best, total_if[best]);
      continue;
    }
    total_if[best] = s.total_with(s.current, best);
    saving[best] = s.current_total - total_if[best];
    reckoned_at[best] = s.chosen.size();
    by_saving.push({saving[best], best});
  }
}

// Each bin's cost at its nearest slot and at its second nearest, and which
// slot is its nearest.
struct NearestSlots {
  explicit NearestSlots(std::size_t bins)
      : nearest_cost(bins), second_cost(bins), nearest_slot(bins) {}

  void find(const Search& s) {
    std::fill(nearest_cost.begin(), nearest_cost.end(), std::numeric_limits<float>::max());
    std::fill(second_cost.begin(), second_cost.end(), std::numeric_limits<float>::max());
    for (std::size_t j = 0; j < s.chosen.size(); ++j) {
      const float* row = s.row(s.chosen[j]);
      for (std::size_t b = 0; b < s.bins; ++b) {
        const bool nearer = row[b] < nearest_cost[b];
        second_cost[b] = nearer ? nearest_cost[b] : std::min(second_cost[b], row[b]);
        nearest_cost[b] = nearer ? row[b] : nearest_cost[b];
        nearest_slot[b] = nearer ? static_cast<std::uint8_t>(j) : nearest_slot[b];
      }
    }
  }

  // What each bin costs without slot k: its cost at its nearest slot, or
  // at its second nearest when slot k is the nearest.
  void without(std::size_t k, std::vector<float>* costs) const {
    for (std::size_t b = 0; b < costs->size(); ++b)
      (*costs)[b] = nearest_slot[b] == k ? second_cost[b] : nearest_cost[b];
  }

  std::vector<float> nearest_cost, second_cost;
  std::vector<std::uint8_t> nearest_slot;
};

// Swaps, in sweeps over the slots (8 at most, until one changes nothing):
// each slot for the candidate around it (one level either way in each
// channel) that lowers the total most.
void swap_slots(const std::vector<int>& candidates, Search& s) {
  std::array<int, 512> index_of{};
  index_of.fill(-1);
  for (std::size_t c = 0; c < candidates.size(); ++c)
    index_of[static_cast<std::size_t>(candidates[c])] = static_cast<int>(c);
  NearestSlots slots(s.bins);
  std::vector<float> without(s.bins);
  slots.find(s);
  for (int sweep = 0; sweep < 8; ++sweep) {
    bool improved = false;
    for (std::size_t k = 0; k < s.chosen.size(); ++k) {
      slots.without(k, &without);
      std::size_t best = s.chosen[k];
      float best_total = s.current_total * (1 - 1e-5F);
      const int at = candidates[s.chosen[k]];
      for_each_around(at >> 6, at >> 3 & 7, at & 7, [&](int grid) {
        const int c = index_of[static_cast<std::size_t>(grid)];
        if (c < 0 || s.taken[static_cast<std::size_t>(c)]) return;
        const float t = s.total_with(without, static_cast<std::size_t>(c));
        if (t < best_total) best_total = t, best = static_cast<std::size_t>(c);
      });
      if (best != s.chosen[k]) {
        s.taken[s.chosen[k]] = false;
        s.taken[best] = true;
        s.chosen[k] = best;
        s.current_total = best_total;
        improved = true;
        slots.find(s);
      }
    }
    if (!improved) break;
  }
}

}  // namespace

std::vector<int> choose_palette(const Histogram& histogram, const std::vector<int>& candidates,
                                const Candidates& all, const std::vector<int>& start,
                                CostTable& table) {
  const std::size_t bins = histogram.colours.size(), count = candidates.size();
  float* const cost = table.room(count * bins);  // every entry is set below
  std::vector<float> row_totals(count);
  fill_costs(histogram, candidates, all, cost, start.empty() ? &row_totals : nullptr);
  Search search(cost, bins, count);
  begin_with(start, candidates, search);
  take_first(row_totals, start.empty(), search);
  add_greedily(search);
  swap_slots(candidates, search);
  std::vector<int> out(search.chosen.size());
  std::transform(search.chosen.begin(), search.chosen.end(), out.begin(),
                 [&](std::size_t c) { return candidates[c]; });
  return out;
}

}  // namespace velk::img::reduction
