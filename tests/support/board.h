// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch folder laid out as a user would: a chip pair, picture files,
// and what the new chip images must hold afterwards.
#ifndef VELK_TESTS_SUPPORT_BOARD_H_
#define VELK_TESTS_SUPPORT_BOARD_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/board_files.h"
#include "support/program_run.h"

namespace velk::test {

class Board {
 public:
  Board(const SlotPositions& layout, std::set<int> pictures);

  const ScratchFolder& folder() const { return folder_; }
  const SlotPositions& layout() const { return layout_; }
  const Bytes& picture(int k) const { return pictures_.at(k); }

  // The new chip images a run with these palettes must leave (DS1, DS2).
  std::pair<Bytes, Bytes> expected_new_images(const std::map<int, Palette>& palettes) const;

  // Palette word g (0-15) of picture k as the new chip images hold it.
  std::uint16_t written_word(int k, int g) const;

  // Checks that the inputs are as they were written.
  bool inputs_unchanged() const;

 private:
  const SlotPositions& layout_;
  ScratchFolder folder_;
  Bytes ds1_, ds2_;
  std::map<int, Bytes> pictures_;
  std::map<std::string, Bytes> inputs_;
};

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_BOARD_H_
