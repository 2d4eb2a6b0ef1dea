// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/chip_pair_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

namespace velk {
namespace {

using enum RegionKind;

constexpr Region kAt29c010Regions[] = {
    {leading_run, 0, 0, 33740},      {picture_slot, 1, 33740, 19200},
    {picture_slot, 2, 52940, 19200}, {picture_slot, 3, 72140, 19200},
    {picture_slot, 4, 91340, 19200}, {picture_slot, 5, 110540, 19200},
    {guard_run, 0, 129740, 16},      {palette_slot, 1, 129756, 16},
    {palette_slot, 2, 129772, 16},   {palette_slot, 3, 129788, 16},
    {palette_slot, 4, 129804, 16},   {palette_slot, 5, 129820, 16},
    {tail, 0, 129836, 1088},
};

constexpr Region kAt29c512Regions[] = {
    {leading_run, 0, 0, 33468},   {picture_slot, 1, 33468, 19200}, {guard_run, 0, 52668, 16},
    {palette_slot, 1, 52684, 16}, {tail, 0, 52700, 1088},
};

constexpr std::uint32_t kAt29c010Length = 130924;
constexpr std::uint32_t kAt29c512Length = 53788;

// The table must tile the chip image exactly, with every slot of its size.
template <std::size_t N>
constexpr bool tiles(const Region (&regions)[N], std::uint32_t length) {
  std::uint32_t next = 0;
  for (const Region& r : regions) {
    if (r.first_pair != next) return false;
    if (r.kind == picture_slot && r.pairs != picture_slot_pairs) return false;
    if (r.kind == palette_slot && r.pairs != palette_words) return false;
    next += r.pairs;
  }
  return next == length && regions[N - 1].kind == tail;
}
static_assert(tiles(kAt29c010Regions, kAt29c010Length));
static_assert(tiles(kAt29c512Regions, kAt29c512Length));

}  // namespace

const BoardVariant at29c010 = {
    "AT29C010", "G010DS1.bin",   "G010DS2.bin", "G010DS11.bin", "G010DS22.bin", kAt29c010Length,
    5,          kAt29c010Regions};
const BoardVariant at29c512 = {
    "AT29C512", "G512DS1.bin",   "G512DS2.bin", "G512DS11.bin", "G512DS22.bin", kAt29c512Length,
    1,          kAt29c512Regions};

namespace {

constexpr const BoardVariant* kBoards[] = {&at29c010, &at29c512};

}  // namespace

std::span<const BoardVariant* const> boards() { return kBoards; }

const BoardVariant& board_variant(std::uint8_t d) {
  if (d >= std::size(kBoards)) std::abort();  // a flag no board has
  return *kBoards[d];
}

std::uint8_t variant_flag(const BoardVariant& variant) {
  const auto found = std::find(std::begin(kBoards), std::end(kBoards), &variant);
  if (found == std::end(kBoards)) std::abort();  // a board missing from the table
  return static_cast<std::uint8_t>(found - std::begin(kBoards));
}

const Region& BoardVariant::region(RegionKind kind, int picture) const {
  const auto found = std::find_if(regions.begin(), regions.end(), [&](const Region& r) {
    return r.kind == kind && r.picture == picture;
  });
  if (found == regions.end()) std::abort();  // asked for a slot the variant does not have
  return *found;
}

}  // namespace velk
