// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the places of one board's chip pair as assembler constants, so that
// the demo firmware reads its pictures and palettes where velk3ris writes
// them: one layout, the table of firmware/chip_pair_layout.h.
//
//   layout_constants AT29C010|AT29C512 > layout.inc
//
// Every address is a ROM byte address: byte pair p is ROM word p, at ROM
// byte 2p (its high byte in DS2, its low byte in DS1).
#include <cstdio>
#include <cstring>

#include "firmware/chip_pair_layout.h"

int main(int argc, char** argv) {
  const velk::BoardVariant* board = nullptr;
  for (const velk::BoardVariant* b : velk::boards()) {
    if (argc == 2 && std::strcmp(argv[1], b->chips) == 0) board = b;
  }
  if (board == nullptr) {
    (void)std::fprintf(stderr, "usage: layout_constants AT29C010|AT29C512\n");
    return 2;
  }
  const velk::Region& leading = board->region(velk::RegionKind::leading_run);
  std::printf("| The %s board, from velk3ris's layout table.\n", board->chips);
  std::printf(".equ ROM_LENGTH, %llu\n",
              static_cast<unsigned long long>(board->emulator_image_length()));
  std::printf(".equ LEADING_RUN_END, %lu\n", 2UL * (leading.first_pair + leading.pairs));
  std::printf(".equ PICTURES, %d\n", board->pictures);
  std::printf(".equ PICTURE_BYTES, %lu\n", static_cast<unsigned long>(velk::picture_file_length));
  std::printf(".equ PALETTE_WORDS, %lu\n", static_cast<unsigned long>(velk::palette_words));
  for (int k = 1; k <= board->pictures; ++k) {
    const velk::Region& picture = board->region(velk::RegionKind::picture_slot, k);
    const velk::Region& palette = board->region(velk::RegionKind::palette_slot, k);
    std::printf(".equ PICTURE_%d, %lu\n", k, 2UL * picture.first_pair);
    std::printf(".equ PALETTE_%d, %lu\n", k, 2UL * palette.first_pair);
  }
  return 0;
}
