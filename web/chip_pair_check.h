// SPDX-License-Identifier: GPL-3.0-or-later
// The chip images a user chose on the page, in two steps.
//
// First the page sorts what it was given as a person hands over files: by
// their length (a board's chip image length, or an emulator image velk3.bin
// holding both), and by DS1 or DS2 in the name where the name tells it, in
// any letter case and whatever a browser or the page itself added to it
// (G010DS1 (1).bin, g010ds11.bin); when neither name tells, the user says
// which is DS1. Then the chip pair so found is checked with velk3ris's rules
// and its words, under the source names velk3ris looks for: the AT29C010
// pair is tried first and its DS1 chip image alone decides; both chip images
// must have exactly the board's length.
#ifndef VELK_WEB_CHIP_PAIR_CHECK_H_
#define VELK_WEB_CHIP_PAIR_CHECK_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "file_set.h"
#include "firmware/board_detection.h"
#include "firmware/chip_pair.h"

namespace velk::web {

// ---- Sorting the chosen files.

enum class SortOutcome {
  sorted,        // a chip pair: DS1 and DS2 known
  nothing,       // no file chosen
  ask,           // two chip images of one board, names that do not tell
  picture,       // `file` is a picture, chosen here by mistake
  wrong_length,  // `file` has no chip image length
  only_one,      // `file` is the one chip image of `board`
  boards_mixed,  // `file` is of `board`, `other` of `other_board`
  too_many,      // more than two chip images of one board
  same_twice,    // `file` and `other` hold the same bytes
};

struct ChipSort {
  SortOutcome outcome = SortOutcome::nothing;
  const BoardVariant* board = nullptr;
  const BoardVariant* other_board = nullptr;
  std::string file;   // the file a refusal names; DS1 when sorted
  std::string other;  // the second file named; DS2 when sorted
  std::uint64_t length = 0;
  std::size_t count = 0;           // chip images chosen, for too_many
  bool emulator_image = false;     // sorted from a velk3.bin
  std::vector<std::string> aside;  // chosen files left out of a sorted pair
  std::optional<ChipPair> pair;    // when sorted
};

// Which of DS1 and DS2 a file's name says it is; nullopt when it says
// neither or both.
std::optional<Chip> chip_named(const std::string& name);

// Whether the file is a picture (PNG, JPEG, GIF, WebP, BMP, HEIF, TIFF by
// its first bytes or its name's ending).
bool looks_like_picture(const NamedFile& file);

// Sorts the chosen files; `ds1` is the place in `chosen` of the file the
// user said is DS1, when the page had to ask.
ChipSort sort_chip_images(const FileSet& chosen, std::optional<std::size_t> ds1);

// ---- velk3ris's check of a sorted pair.

enum class CheckOutcome { found, no_chip_image, cannot_open, wrong_length };

struct ChipPairCheck {
  CheckOutcome outcome = CheckOutcome::no_chip_image;
  std::optional<ChipPair> pair;  // when found
  std::string file;              // the file named by a refusal
  std::uint64_t length = 0;      // a wrong length, and the one wanted
  std::uint32_t wanted = 0;
  std::string text;  // what velk3ris prints, line by line
};

ChipPairCheck check_chip_pair(const FileSet& chosen);

}  // namespace velk::web

#endif  // VELK_WEB_CHIP_PAIR_CHECK_H_
