// SPDX-License-Identifier: GPL-3.0-or-later
// The page's call that sorts the files a user chose as chip images, before
// velk_chip_images (page_api.cc) makes the new ones from them.
#include <optional>
#include <string>

#include "chip_pair_check.h"
#include "file_set.h"
#include "result.h"

using velk::web::FileSet;
using velk::web::Result;

extern "C" {

// The chip pair among `chosen`, `ds1` being the place of the file the user
// said is DS1 (-1 when the page has not asked). The status is a SortOutcome;
// parts "file" and "other" (the files named: DS1 and DS2 when sorted),
// "length" (of "file", in decimal), "board" and "other-board" (their chips),
// "count" (for too many), "aside" (the chosen files left out, one a line),
// "velk3.bin" when the pair came from an emulator image, and when sorted
// the pair under the source names velk3ris looks for, ready for
// velk_chip_images.
Result* velk_chip_sort(const FileSet* chosen, int ds1) {
  using namespace velk;
  auto* result = new Result;
  const std::optional<std::size_t> said =
      ds1 < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(ds1));
  const web::ChipSort sort = web::sort_chip_images(*chosen, said);
  result->status = static_cast<int>(sort.outcome);
  if (!sort.file.empty()) result->add("file", std::string_view(sort.file));
  if (!sort.other.empty()) result->add("other", std::string_view(sort.other));
  result->add("length", std::to_string(sort.length));
  result->add("count", std::to_string(sort.count));
  if (sort.board != nullptr) result->add("board", std::string_view(sort.board->chips));
  if (sort.other_board != nullptr)
    result->add("other-board", std::string_view(sort.other_board->chips));
  std::string aside;
  for (const std::string& name : sort.aside) aside += name + "\n";
  if (!aside.empty()) result->add("aside", aside);
  if (sort.emulator_image) result->add(emulator_image_name, std::string_view("1"));
  if (sort.pair) {
    result->add(sort.board->ds1_source, sort.pair->ds1);
    result->add(sort.board->ds2_source, sort.pair->ds2);
  }
  return result;
}

}  // extern "C"
