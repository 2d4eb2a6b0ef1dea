// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img card end to end: the files of a test card, byte for byte, its
// report, velk3ris taking the card into a chip pair, and the refusals that
// leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "firmware/picture_format.h"
#include "palette_file.h"
#include "preview.h"
#include "support/board.h"
#include "support/program_run.h"
#include "test_card.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;
using img::Levels;
using img::TestCard;
using img::TvShape;

RunResult velk3img(const ScratchFolder& folder, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  return run_command(velk3img_command(VELK3IMG_PATH, args), folder.path(),
                     {.environment = environment}, program_speaks_cp866());
}

// The report of picture n with its palette file's text, as import gives it.
std::string report(int n, const std::string& palette) {
  const std::string k = std::to_string(n);
  std::string text = "Wrote ris" + k + ".bin, ris" + k + ".palette and ris" + k +
                     ".png. The palette groups for the dialogue:\n";
  for (int g = 0; g < 16; ++g) {
    text += "Группа " + std::to_string(g + 1) + " = " + palette.substr(g * 5u, 4) + "\n";
  }
  return text;
}

// Each command writes the card it names, for the set and in the levels it
// names, as picture n's three files in the folder it names, and nothing
// else; and says so as import does.
TEST(Card, WritesTheCardsFilesAsImportWould) {
  const struct {
    std::vector<std::string> args;
    std::string into;  // the folder written, "" for the current one
    int n;
    TestCard card;
    TvShape shape;
    Levels levels;
  } cases[] = {
      {{"card", "crosshatch", "-o", "out"},
       "out/",
       1,
       TestCard::crosshatch,
       TvShape::pal,
       Levels::measured},
      {{"card", "circles", "-n", "3", "--tv", "ntsc", "--even-levels"},
       "",
       3,
       TestCard::circles,
       TvShape::ntsc,
       Levels::even},
      {{"card", "bars75", "--tv", "square", "-n", "5"},
       "",
       5,
       TestCard::bars75,
       TvShape::square,
       Levels::measured},
      {{"card", "dots", "--tv", "pal", "--even-levels"},
       "",
       1,
       TestCard::dots,
       TvShape::pal,
       Levels::even},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    ScratchFolder folder;
    if (!c.into.empty()) fs::create_directory(folder / c.into);
    const RunResult r = velk3img(folder, c.args);
    ASSERT_EQ(r.status, 0) << r.error_output;
    const img::DrawnCard drawn = img::draw_test_card(c.card, c.shape, c.levels);
    const std::string palette = img::format_palette(drawn.palette);
    EXPECT_EQ(r.output, report(c.n, palette));
    EXPECT_EQ(r.error_output, "");
    const std::string stem = c.into + ris_file_name(c.n, "");
    EXPECT_TRUE(folder.read(stem + ".bin") == pack_picture(drawn.indices, TileOrder::rows));
    EXPECT_EQ(folder.read(stem + ".palette"), palette);
    EXPECT_TRUE(folder.read(stem + ".png") ==
                img::preview_png(drawn.indices, drawn.palette, c.levels));
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 3u);
  }
}

// A card in a folder with a chip pair: its keys piped into velk3ris put it
// into the chip images, and it comes out of velk3.bin as it went in.
TEST(Card, Velk3risTakesIt) {
  Board board(kAt29c010, {});
  const ScratchFolder& folder = board.folder();
  const RunResult made = velk3img(folder, {"card", "crosshatch", "-n", "2"});
  ASSERT_EQ(made.status, 0) << made.error_output;
  const RunResult keys = velk3img(folder, {"keys"});
  ASSERT_EQ(keys.status, 0) << keys.error_output;
  EXPECT_EQ(keys.output, folder.read("ris2.palette"));
  const RunResult run = run_velk3ris(folder.path(), {.input = keys.output});
  ASSERT_EQ(run.status, 0) << run.output;
  fs::create_directory(folder / "back");
  const RunResult extracted = velk3img(folder, {"extract", "velk3.bin", "-o", "back"});
  ASSERT_EQ(extracted.status, 0) << extracted.error_output;
  EXPECT_TRUE(folder.read("back/ris2.bin") == folder.read("ris2.bin"));
  EXPECT_EQ(folder.read("back/ris2.palette"), folder.read("ris2.palette"));
}

// A card it does not draw, a set it does not know, a folder that is not
// there: the error in velk3img's words (the cards named), its status, and
// no file.
TEST(Card, RefusalsWriteNothing) {
  const std::string cards = "crosshatch, circles, overscan, greys, bars, bars75, dots";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string english, russian;  // the whole error output
  } cases[] = {
      {{"card", "testcard"},
       2,
       "velk3img: there is no test card testcard; the cards are " + cards +
           "\nRun with --help for more information.\n",
       "velk3img: нет испытательной таблицы testcard; есть такие: " + cards +
           "\nПодробнее: --help.\n"},
      {{"card", "crosshatch", "-o", "gone"},
       1,
       "velk3img: gone: no such folder (-o names a folder that is there)\n",
       "velk3img: gone: нет такой папки (-o называет папку, которая есть)\n"},
      {{"card", "crosshatch", "-n", "6"},
       2,
       "velk3img: -n takes a number from 1 to 5, not \"6\"\nRun with --help for more "
       "information.\n",
       "velk3img: -n принимает число от 1 до 5, а не \"6\"\nПодробнее: --help.\n"},
      {{"card", "crosshatch", "--tv", "secam"},
       2,
       "velk3img: --tv takes pal, ntsc or square, not \"secam\": a SECAM set is pal (625 lines, "
       "as a PAL set)\nRun with --help for more information.\n",
       "velk3img: --tv принимает pal, ntsc или square, а не \"secam\": телевизор SECAM — это pal "
       "(625 строк, как у PAL)\nПодробнее: --help.\n"},
  };
  for (const auto& c : cases) {
    for (const bool russian : {false, true}) {
      SCOPED_TRACE(c.args.back() + (russian ? " (Russian)" : ""));
      ScratchFolder folder;
      std::vector<std::pair<std::string, std::string>> environment;
      if (russian) environment = {{"LANG", "ru_RU.UTF-8"}};
      const RunResult r = velk3img(folder, c.args, environment);
      EXPECT_EQ(r.status, c.status);
      const std::string& expected = russian ? c.russian : c.english;
      EXPECT_EQ(r.error_output,
                program_speaks_cp866() ? from_cp866(to_cp866(expected, '?')) : expected);
      EXPECT_EQ(r.output, "");
      EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was written";
    }
  }
}

}  // namespace
}  // namespace velk::test
