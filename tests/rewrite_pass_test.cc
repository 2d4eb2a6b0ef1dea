// SPDX-License-Identifier: GPL-3.0-or-later
// The rewrite, end to end through pipes: the question, the progress output,
// the palette dialogues, the summary, and every byte of the new chip images
// and of velk3.bin.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/texts.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

// The wording follows the layout: one picture slot asks about picture 1 by name, more slots ask
// about the pictures in general. The leading newline belongs to the text, since the tests compare
// the whole output byte for byte.
const std::string kQuestion010 = "\nПроизвести замену рисунков <Y/N>? ";
const std::string kQuestion512 = "\nПроизвести замену рисунка 1 <Y/N>? ";

// Builds the output that precedes the question: banner, chip pair, then a line for each picture
// the layout has a slot for. The set iterates in ascending order, so the lines come in picture
// order whatever order a case lists them in. With {1, 2, 5} and a layout of one picture, only
// picture 1 gets a line.
std::string head(const SlotPositions& layout, const std::set<int>& pictures) {
  std::string text = kBanner + found_pair(layout.chips, layout.ds1, layout.ds2, layout.length);
  for (int k : pictures) {
    if (k <= layout.pictures) text += found_picture(k);
  }
  return text;
}

struct RewriteCase {
  // The title becomes the last part of the test's name, so googletest wants it unique within the
  // suite and made of letters and digits only.
  const char* title;
  const SlotPositions* layout;
  std::set<int> pictures;
  std::string answer;    // the keys answering the question; none is asked when empty
  std::string progress;  // what the walk prints before the first dialogue
};
// Googletest finds this overload by the argument's namespace and prints the title for a failing
// case; without it the struct would be shown as raw bytes.
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.title; }

class Rewrite : public ::testing::TestWithParam<RewriteCase> {};

// Builds the typed input and the expected transcript side by side, so that each palette's keys and
// its dialogue stay in step. The transcript puts the whole walk over the slots before the first
// dialogue: head, question if asked, progress, one dialogue for each picture, summary.
TEST_P(Rewrite, WritesEveryPresentPictureAndPaletteIntoItsSlots) {
  const RewriteCase& c = GetParam();
  const SlotPositions& layout = *c.layout;
  Board board(layout, c.pictures);

  std::string input = c.answer;
  std::string expected = head(layout, c.pictures);
  // The cases without picture 1 leave the answer empty and expect no question. A question asked
  // there anyway would show up as extra output and would swallow the first palette key.
  if (!c.answer.empty()) expected += layout.pictures == 1 ? kQuestion512 : kQuestion010;
  expected += c.progress;
  std::map<int, Palette> palettes;
  for (int k : c.pictures) {
    // A picture without a slot must add neither keys nor a dialogue. Skipping it here also keeps
    // it out of palettes, whose size is the count the summary is checked against: {1, 2, 5} on the
    // one-picture layout counts as 1.
    if (k > layout.pictures) continue;
    palettes[k] = palette_of(k);
    input += keys_of(palettes[k]);
    expected += full_dialogue(k, palettes[k]);
  }
  expected += summary(layout, static_cast<int>(palettes.size()));

  const RunResult r = run_velk3ris(board.folder().path(), {.input = input});

  EXPECT_EQ(r.output, expected);
  EXPECT_EQ(r.status, 0);
  // The expected images are reckoned from the palettes alone, independent of what the program
  // wrote. The pair comes back as DS1, DS2.
  const auto [ds1, ds2] = board.expected_new_images(palettes);
  const Bytes new_ds1 = board.folder().read(layout.ds1_new);
  const Bytes new_ds2 = board.folder().read(layout.ds2_new);
  // The lengths are compared first, and as numbers, so that a truncated image is told apart from
  // one with wrong bytes. The contents below go through EXPECT_TRUE, because EXPECT_EQ would print
  // the images themselves on a mismatch.
  EXPECT_EQ(new_ds1.size(), layout.length);
  EXPECT_EQ(new_ds2.size(), layout.length);
  EXPECT_TRUE(new_ds1 == ds1) << "DS1 new chip image differs from the expected one";
  EXPECT_TRUE(new_ds2 == ds2) << "DS2 new chip image differs from the expected one";
  // DS2 goes first into the interleaving, the reverse of the order used everywhere else here;
  // swapping the arguments would expect another file. The comparison uses the expected images, so
  // it stands even when a chip image check above has failed.
  EXPECT_TRUE(board.folder().read("velk3.bin") == interleave(ds2, ds1));
  EXPECT_TRUE(board.inputs_unchanged());
}

// How the walk's dots add up in these cases: an absent picture leaves two dots, and picture 1,
// when present, is followed by four. Picture 5 alone therefore gives eight dots first (pictures 1
// to 4, two each), and picture 1 alone gives its progress, four dots, then eight for pictures 2 to
// 5. With all five present only the four dots after picture 1 remain.
const std::string kAllFive =
    progress(1) + "...." + progress(2) + progress(3) + progress(4) + progress(5);

// Gaps are placed before, between and after the present pictures, since the dots for absent ones
// must appear at the right place in the walk. The answers also vary among y, Y, Enter and space,
// all of which mean Yes.
INSTANTIATE_TEST_SUITE_P(
    BothVariants, Rewrite,
    ::testing::Values(
        RewriteCase{"At29c010AllFive", &kAt29c010, {1, 2, 3, 4, 5}, "y", kAllFive},
        RewriteCase{"At29c010Only2And4",
                    &kAt29c010,
                    {2, 4},
                    "",
                    ".." + progress(2) + ".." + progress(4) + ".."},
        RewriteCase{"At29c010Only5", &kAt29c010, {5}, "", "........" + progress(5)},
        RewriteCase{"At29c010Only3", &kAt29c010, {3}, "", "...." + progress(3) + "...."},
        RewriteCase{"At29c010Only1", &kAt29c010, {1}, "Y", progress(1) + "...." + "........"},
        RewriteCase{"At29c010Pictures1To3",
                    &kAt29c010,
                    {1, 2, 3},
                    "\r",
                    progress(1) + "...." + progress(2) + progress(3) + "...."},
        RewriteCase{"At29c010Pictures1To4",
                    &kAt29c010,
                    {1, 2, 3, 4},
                    " ",
                    progress(1) + "...." + progress(2) + progress(3) + progress(4) + ".."},
        RewriteCase{"At29c512", &kAt29c512, {1}, "y", progress(1) + "...."},
        RewriteCase{
            "At29c512IgnoresPictures2To5", &kAt29c512, {1, 2, 5}, "y", progress(1) + "...."}),
    [](const auto& info) { return std::string(info.param.title); });

// Every key but the four No keys answers Yes, without an echo.
// Pictures under names in other letter case are taken, from the one look
// at the folder the intake makes and again at the rewrite.
TEST(Rewrite, TakesPicturesNamedInOtherLetterCase) {
  // Picture 1 is left out on purpose: no question is asked then, and the input consists of palette
  // keys alone.
  const SlotPositions& layout = kAt29c010;
  Board board(layout, {2, 4});
  const fs::path folder = board.folder().path();
  // One name is changed throughout and the other in its first letter only, so a lookup that merely
  // tries an all-capitals spelling as well would still miss the second.
  fs::rename(folder / "ris2.bin", folder / "RIS2.BIN");
  fs::rename(folder / "ris4.bin", folder / "Ris4.bin");
  const std::map<int, Palette> palettes = {{2, palette_of(2)}, {4, palette_of(4)}};

  const RunResult r =
      run_velk3ris(folder, {.input = keys_of(palettes.at(2)) + keys_of(palettes.at(4))});

  EXPECT_EQ(r.output, head(layout, {2, 4}) + ".." + progress(2) + ".." + progress(4) + ".." +
                          full_dialogue(2, palettes.at(2)) + full_dialogue(4, palettes.at(4)) +
                          summary(layout, 2));
  EXPECT_EQ(r.status, 0);
  const auto [ds1, ds2] = board.expected_new_images(palettes);
  EXPECT_TRUE(board.folder().read(layout.ds1_new) == ds1);
  EXPECT_TRUE(board.folder().read(layout.ds2_new) == ds2);
  // The pictures must keep the spelling they were found under; the run may not rename them to the
  // lower-case form.
  EXPECT_TRUE(fs::exists(folder / "RIS2.BIN") && fs::exists(folder / "Ris4.bin"));
}

TEST(Confirmation, EveryOtherKeyAnswersYes) {
  // Each key is followed at once by the palette keys, so the answer must use up exactly one key. A
  // leftover "1" would become the first digit of group 1 and shift the rest, and a leftover Enter
  // would end that group as 0000. Capital Т is here because only the small т means No. The zero
  // byte needs the count constructor: a string built from the literal "\0" would be empty.
  const std::vector<std::string> yes_keys = {
      "Y", "y", "\r", "\x1b", " ", "\n", "Т", "1", std::string(1, '\0'), "\xD0\x9D" /* Н */};
  for (const std::string& key : yes_keys) {
    Board board(kAt29c512, {1});
    const Palette palette = palette_of(1);
    const RunResult r = run_velk3ris(board.folder().path(), {.input = key + keys_of(palette)});
    EXPECT_EQ(r.output, head(kAt29c512, {1}) + kQuestion512 + progress(1) + "...." +
                            full_dialogue(1, palette) + summary(kAt29c512, 1))
        << "key " << ::testing::PrintToString(key) << r.error_output;
    EXPECT_EQ(r.status, 0) << r.error_output;
  }
}

struct NoCase {
  const char* title;
  const SlotPositions* layout;
  std::set<int> pictures;
  std::string key;
  std::vector<std::pair<std::string, std::string>> environment;
};
void PrintTo(const NoCase& c, std::ostream* os) { *os << c.title; }

class AnswerNo : public ::testing::TestWithParam<NoCase> {};

// Answering No must leave earlier results intact, so all three output names are filled with old
// content first. The snapshot is taken after these writes; an output emptied, replaced or removed
// by the run then shows as a difference.
TEST_P(AnswerNo, StopsAndLeavesTheFolderAsItWas) {
  const NoCase& c = GetParam();
  Board board(*c.layout, c.pictures);
  board.folder().write(c.layout->ds1_new, "from an earlier run");
  board.folder().write(c.layout->ds2_new, "from an earlier run, too");
  board.folder().write("velk3.bin", "an earlier emulator image");
  const auto before = board.folder().snapshot();

  // The digits after the key are palette keys typed ahead. Since the answer is No, none of them
  // may be echoed or start a dialogue.
  const RunResult r =
      run_velk3ris(board.folder().path(), {.input = c.key + "0123", .environment = c.environment});

  const bool one_picture = c.layout->pictures == 1;
  // Unlike Yes, No is echoed. The closing line depends on the layout too: the stop line where
  // there is one picture slot, the final line otherwise.
  EXPECT_EQ(r.output, head(*c.layout, c.pictures) + (one_picture ? kQuestion512 : kQuestion010) +
                          "=Нет=\n" + (one_picture ? kStopLine : kFinalLine));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(NoKeys, AnswerNo,
                         ::testing::Values(NoCase{"At29c010CapitalN", &kAt29c010, {1, 2}, "N", {}},
                                           NoCase{"At29c010SmallN", &kAt29c010, {1}, "n", {}},
                                           NoCase{
                                               "At29c010CyrillicTe", &kAt29c010, {1, 5}, "т", {}},
                                           NoCase{"At29c010BoxDrawing", &kAt29c010, {1}, "┬", {}},
                                           NoCase{"At29c512CapitalN", &kAt29c512, {1}, "N", {}},
                                           NoCase{"At29c512SmallN", &kAt29c512, {1}, "n", {}},
                                           NoCase{"At29c512CyrillicTe", &kAt29c512, {1}, "т", {}},
                                           NoCase{"At29c512BoxDrawing", &kAt29c512, {1}, "┬", {}}),
                         [](const auto& info) { return std::string(info.param.title); });

// The dialogue: the key filter, early Enter and type-ahead, in one palette.
TEST(PaletteDialogue, KeyFilterEarlyEnterAndTypeAhead) {
  struct Group {
    std::string keys;  // as typed
    std::string echo;  // what the dialogue echoes
    // Digits fill the word from its top end and missing ones count as zero: "12" and Enter give
    // 0x1200, not 0x0012.
    std::uint16_t word;
  };
  // A fourth accepted digit ends a group without Enter, and refused keys do not count towards the
  // four: in "aCc5e" the capital is dropped and a, c, 5, e make 0xAC5E. The long literal is split
  // before the 9 because a hex escape takes every hex digit that follows, so \xAC9 would be read
  // as one escape.
  const std::vector<Group> groups = {
      {"0ccc", "0ccc", 0x0CCC},
      {"\r", "", 0x0000},
      {"1\r", "1", 0x1000},
      {"12\r", "12", 0x1200},
      {"123\r", "123", 0x1230},
      {"abc\r", "abc", 0xABC0},
      {"fff\r", "fff", 0xFFF0},
      {"000f", "000f", 0x000F},
      {"aCc5e", "ac5e", 0xAC5E},
      // Refused: capitals, space, Backspace, Tab, Escape, g-z, line feed,
      // Cyrillic letters (the example's С among them) and other codes.
      {"ABCDEF \b\t\x1bgz\nСтЁ\x7f\xE2\x82\xAC"
       "9\r",
       "9", 0x9000},
      {"0ССС\r", "0", 0x0000},
      {"1234", "1234", 0x1234},
      {"\r", "", 0x0000},  // Enter typed after a full group ends the next one
      {"beef", "beef", 0xBEEF},
      {"dead", "dead", 0xDEAD},
      {"5\r", "5", 0x5000},
  };
  Board board(kAt29c512, {1});
  // All keys go into the pipe before the program asks for anything, which makes the whole run a
  // test of type-ahead: a key lost or taken twice would shift every later group.
  std::string input = "y";
  std::string dialogue = dialogue_header(1);
  Palette palette{};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    input += groups[g].keys;
    // The dialogue numbers its groups from 1, while the palette is indexed from 0; the table's 16
    // rows fill entries 0 to 15.
    dialogue += group_line(static_cast<int>(g + 1), groups[g].echo, groups[g].word);
    palette[g] = groups[g].word;
  }

  const RunResult r = run_velk3ris(board.folder().path(), {.input = input});

  EXPECT_EQ(r.output, head(kAt29c512, {1}) + kQuestion512 + progress(1) + "...." + dialogue +
                          summary(kAt29c512, 1));
  EXPECT_EQ(r.status, 0);
  const auto [ds1, ds2] = board.expected_new_images({{1, palette}});
  EXPECT_TRUE(board.folder().read("G512DS11.bin") == ds1);
  EXPECT_TRUE(board.folder().read("G512DS22.bin") == ds2);
}

TEST(PaletteDialogue, Cp866LocaleTakesCodePage866Keys) {
  {
    // т is byte 0xE2 in code page 866: No.
    Board board(kAt29c512, {1});
    // Taken as UTF-8, this byte alone would be the unfinished start of a longer character. It is a
    // whole key only if the program decodes input by the locale's code page.
    const RunResult r =
        run_velk3ris(board.folder().path(), {.input = "\xE2", .environment = cp866_locale()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.output.ends_with(to_cp866("=Нет=\n" + kStopLine)));
  }
  {
    // The UTF-8 bytes of т are two other code page 866 codes: Yes, then refused.
    Board board(kAt29c512, {1});
    const RunResult r =
        run_velk3ris(board.folder().path(),
                     {.input = "\xD1\x82" + keys_of(palette_of(1)), .environment = cp866_locale()});
    EXPECT_EQ(r.status, 0);
    // Converting the whole transcript checks that output follows the locale as well as input. The
    // second byte leaves no trace in it, being refused without an echo in group 1.
    EXPECT_EQ(r.output, to_cp866(head(kAt29c512, {1}) + kQuestion512 + progress(1) + "...." +
                                 full_dialogue(1, palette_of(1)) + summary(kAt29c512, 1)));
  }
}

// When the key input ends, the run stops: no palette is ever made up.
struct EndCase {
  const char* title;
  const SlotPositions* layout;
  std::set<int> pictures;
  std::string input;
  // Everything after the head, up to the end of the output; a dialogue begun but not finished is
  // spelled out to its last echoed digit.
  std::string expected_tail;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.title; }

// The leading newline ends the line on which the program was waiting, be it the question or a
// half-typed group.
const std::string kEndOfInput =
    "\nВвод с клавиатуры закончился раньше, чем были введены все данные.\n" + kStopLine;

class EndOfInput : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfInput, StopsWithAMessage) {
  const EndCase& c = GetParam();
  Board board(*c.layout, c.pictures);
  const RunResult r = run_velk3ris(board.folder().path(), {.input = c.input});
  EXPECT_EQ(r.output, head(*c.layout, c.pictures) + c.expected_tail);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(board.inputs_unchanged());
}

// The end of input may stand in for no key: at the question it is not a Yes, although nearly every
// key is, and after "12" it is not the Enter that would make 0x1200. In the last case a complete
// first palette does not save the run, because picture 3 still has none.
INSTANTIATE_TEST_SUITE_P(
    Keys, EndOfInput,
    ::testing::Values(EndCase{"AtTheQuestion", &kAt29c512, {1}, "", kQuestion512 + kEndOfInput},
                      EndCase{"InTheMiddleOfAGroup",
                              &kAt29c512,
                              {1},
                              "y12",
                              kQuestion512 + progress(1) + "...." + dialogue_header(1) +
                                  "Группа 1 = 12" + kEndOfInput},
                      EndCase{"AfterRefusedKeysOnly",
                              &kAt29c010,
                              {2},
                              "\n\n\n\n",
                              ".." + progress(2) + "......" + dialogue_header(2) +
                                  "Группа 1 = " + kEndOfInput},
                      EndCase{"BeforeTheSecondPicture",
                              &kAt29c010,
                              {1, 3},
                              "y" + keys_of(palette_of(1)),
                              kQuestion010 + progress(1) + "...." + ".." + progress(3) + "...." +
                                  full_dialogue(1, palette_of(1)) + dialogue_header(3) +
                                  "Группа 1 = " + kEndOfInput}),
    [](const auto& info) { return std::string(info.param.title); });

// New chip images that cannot be created.
TEST(NewChipImages, Ds1NotCreatableStopsBeforeWriting) {
  Board board(kAt29c010, {2});
  // A directory under the output's name makes creating the file fail whatever the permissions. It
  // is made before the snapshot, so it does not count as a change. The message follows the head
  // directly: the failure comes before any progress or dialogue.
  fs::create_directory(board.folder() / "G010DS11.bin");
  const auto before = board.folder().snapshot();
  const RunResult r = run_velk3ris(board.folder().path());
  EXPECT_EQ(r.output, head(kAt29c010, {2}) + "Нельзя создать файл <G010DS11.bin>\n" + kStopLine);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "");
}

TEST(NewChipImages, Ds2NotCreatableLeavesTheFolderAsItWas) {
  for (const SlotPositions* layout : {&kAt29c010, &kAt29c512}) {
    Board board(*layout, {1});
    // Here the DS1 name is free and only DS2's is blocked, so the snapshot also proves that no new
    // DS1 image stays behind from a run that could not make both. The question comes before the
    // failure, hence the "y".
    fs::create_directory(board.folder() / layout->ds2_new);
    const auto before = board.folder().snapshot();
    const RunResult r = run_velk3ris(board.folder().path(), {.input = "y"});
    EXPECT_EQ(r.output, head(*layout, {1}) + (layout->pictures == 1 ? kQuestion512 : kQuestion010) +
                            "Нельзя создать файл <" + layout->ds2_new + ">\n" + kStopLine);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "");
  }
}

// A new chip image must be a file: a link to a device (here /dev/full, a
// disk that is always full) is refused before anything is written.
TEST(NewChipImages, AFifoCannotBeCreated) {
  // The code puts a named pipe under the DS2 output's name. A plain open for writing would wait
  // there for a reader, and none comes. The palette keys are supplied, yet the expected output has
  // no progress or dialogue: the refusal comes before they are read.
  Board board(kAt29c010, {4});
  ::mkfifo((board.folder() / "G010DS22.bin").c_str(), 0644);
  const auto before = board.folder().snapshot();
  const RunResult r = run_velk3ris(board.folder().path(), {.input = keys_of(palette_of(4))});
  EXPECT_EQ(r.output, head(kAt29c010, {4}) + "Нельзя создать файл <G010DS22.bin>\n" + kStopLine);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "");
}

// The picture intake refuses a picture file of the wrong length.
struct IntakeCase {
  const char* title;
  const SlotPositions* layout;
  std::vector<std::pair<int, long>> pictures;  // picture, length
  std::string expected;                        // after the chip pair lines
};
void PrintTo(const IntakeCase& c, std::ostream* os) { *os << c.title; }

class PictureIntake : public ::testing::TestWithParam<IntakeCase> {};

// Builds the folder by hand, so that pictures can have any length. No keys are given, and the
// expected text holds no question even where picture 1 is present: lengths are checked before
// anything is asked.
TEST_P(PictureIntake, StopsOnAWrongLength) {
  const IntakeCase& c = GetParam();
  ScratchFolder folder;
  folder.write(c.layout->ds1, chip_image(c.layout->length, 1));
  folder.write(c.layout->ds2, chip_image(c.layout->length, 2));
  for (const auto& [k, length] : c.pictures) {
    folder.write(picture_name(k), Bytes(static_cast<std::size_t>(length), '\x1A'));
  }
  const auto before = folder.files();
  const RunResult r = run_velk3ris(folder.path());
  EXPECT_EQ(r.output,
            kBanner + found_pair(c.layout->chips, c.layout->ds1, c.layout->ds2, c.layout->length) +
                c.expected);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(folder.files(), before) << "the intake must write nothing";
}

// The required length is exact, so one byte less and one byte more are both tried. In the last
// case picture 2 is absent and gets no line, and picture 5, wrong as well, is not mentioned
// because the run stops at picture 4.
INSTANTIATE_TEST_SUITE_P(
    WrongLengths, PictureIntake,
    ::testing::Values(IntakeCase{"EmptyRis1",
                                 &kAt29c010,
                                 {{1, 0}},
                                 wrong_length("ris1.bin", 0, 38400) + kStopLine},
                      IntakeCase{"Ris1OneByteShortOnAt29c512",
                                 &kAt29c512,
                                 {{1, 38399}},
                                 wrong_length("ris1.bin", 38399, 38400) + kStopLine},
                      IntakeCase{"Ris4OneByteLongAfterPictures1To3",
                                 &kAt29c010,
                                 {{1, 38400}, {3, 38400}, {4, 38401}, {5, 7}},
                                 found_picture(1) + found_picture(3) +
                                     wrong_length("ris4.bin", 38401, 38400) + kStopLine}),
    [](const auto& info) { return std::string(info.param.title); });

// The layout has no slot for picture 2, so its wrong length must not stop the run. What remains is
// a folder without picture 1: a message, status 0 and no new chip image.
TEST(PictureIntake, At29c512IgnoresAWrongRis2) {
  ScratchFolder folder;
  folder.write("G512DS1.bin", chip_image(53788, 1));
  folder.write("G512DS2.bin", chip_image(53788, 2));
  folder.write("ris2.bin", "short");
  const RunResult r = run_velk3ris(folder.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Рисунок 1 не был найден"), std::string::npos);
  EXPECT_FALSE(folder.exists("G512DS11.bin"));
}

}  // namespace
}  // namespace velk::test

namespace velk::test {
namespace {

// Files that change while the program waits for keys: the run stops with a
// message naming the file, and never reports a new chip image or velk3.bin
// of the wrong length as made.
struct ChangeCase {
  const char* title;
  bool at_question;  // change while the question waits, else at picture 2's dialogue
  // A plain function pointer carries no data, so the helpers below take their lengths as template
  // arguments and the lambdas in the table capture nothing.
  void (*change)(const ScratchFolder&);
  std::string after;  // output after the wait point
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.title; }

// Shortens or lengthens: 100 cuts the picture, 38401 adds one byte of value 1 to the 38400 already
// there.
template <int kLength>
void resize_ris2(const ScratchFolder& folder) {
  Bytes bytes = folder.read("ris2.bin");
  bytes.resize(kLength, '\x01');
  folder.write("ris2.bin", bytes);  // the same file, emptied and rewritten
}

template <int kLength, int kChip>
void resize_chip_image(const ScratchFolder& folder) {
  const std::string name = kChip == 1 ? "G010DS1.bin" : "G010DS2.bin";
  Bytes bytes = folder.read(name);
  bytes.resize(kLength, '\x01');
  folder.write(name, bytes);
}

class FilesChangedWhileWaiting : public ::testing::TestWithParam<ChangeCase> {};

// A terminal session replaces the pipe because the change has to fall while the program waits.
// Waiting for the prompt before changing the file fixes that order; with all input sent ahead, the
// run could be over before the change.
TEST_P(FilesChangedWhileWaiting, StopNamingTheFile) {
  const ChangeCase& c = GetParam();
  Board board(kAt29c010, {1, 2});
  PtySession pty(board.folder().path(), {{"LC_ALL", "C.UTF-8"}});
  const std::string keys = "y" + keys_of(palette_of(1));
  if (c.at_question) {
    ASSERT_TRUE(pty.wait_for(kQuestion010));
  } else {
    pty.send(keys);
    ASSERT_TRUE(pty.wait_for(dialogue_header(2)));
  }
  c.change(board.folder());
  // At the question no key has been sent yet, so the answer and both palettes follow now; in the
  // dialogue only picture 2's palette is still owed. Sending them all lets the run go as far as it
  // can before it notices the change.
  pty.send(c.at_question ? keys + keys_of(palette_of(2)) : keys_of(palette_of(2)));
  EXPECT_EQ(pty.wait_exit(), 1);
  EXPECT_EQ(pty.output_since_wait(), c.after + kStopLine + kScreenRestored);
  for (const auto& [name, entry] : board.folder().snapshot()) {
    // The length tells new images from old: "G010DS11.bin" has 12 characters, the input
    // "G010DS1.bin" has 11. Only plain files count, since one case puts a directory under that
    // very name itself.
    EXPECT_FALSE(entry.starts_with("file:") && name.starts_with("G010DS") && name.size() == 12)
        << name << " was left behind";
    EXPECT_FALSE(name.starts_with(".velk3ris-")) << "a temporary was left behind: " << name;
  }
  EXPECT_EQ(pty.output().find("Создан файл"), std::string::npos);
}

const std::string kWalkTo2 = progress(1) + "...." + progress(2);
const std::string kBothDialogues =
    kWalkTo2 + "......" + full_dialogue(1, palette_of(1)) + full_dialogue(2, palette_of(2));
// The wait has already consumed output up to and including the dialogue's header, so the header is
// cut off here.
const std::string kSecondDialogue =
    full_dialogue(2, palette_of(2)).substr(dialogue_header(2).size());

// The expected texts pin down when each change is noticed: a removed picture before any progress,
// a wrong picture length at picture 2's turn, a short DS1 after the first dot of the walk, a DS2
// one byte too long only after both dialogues. An output name taken during the dialogue is
// reported after the count of replaced pictures, and even then no new chip image may remain.
INSTANTIATE_TEST_SUITE_P(
    AtTheQuestionOrInADialogue, FilesChangedWhileWaiting,
    ::testing::Values(ChangeCase{"PictureShorter", true, resize_ris2<100>,
                                 kWalkTo2 + "\n" + wrong_length("ris2.bin", 100, 38400)},
                      ChangeCase{"PictureLonger", true, resize_ris2<38401>,
                                 kWalkTo2 + "\n" + wrong_length("ris2.bin", 38401, 38400)},
                      ChangeCase{"PictureRemoved", true,
                                 [](const ScratchFolder& f) { fs::remove(f / "ris2.bin"); },
                                 "\nНельзя открыть файл <ris2.bin>\n"},
                      ChangeCase{"Ds1Shorter", true, resize_chip_image<1000, 1>,
                                 progress(1) + ".\n" + wrong_length("G010DS1.bin", 1000, 130924)},
                      ChangeCase{"Ds2Longer", true, resize_chip_image<130925, 2>,
                                 kBothDialogues + wrong_length("G010DS2.bin", 130925, 130924)},
                      ChangeCase{
                          "NewDs1NameTakenByADirectory", false,
                          [](const ScratchFolder& f) { fs::create_directory(f / "G010DS11.bin"); },
                          kSecondDialogue + "\nЗаменено: 2 рисунка\n" +
                              "Нельзя создать файл <G010DS11.bin>\n"},
                      ChangeCase{"Velk3BinReplacedByADirectory", false,
                                 [](const ScratchFolder& f) {
                                   // The name must be free before a directory can take it;
                                   // fs::remove does nothing if no such file exists.
                                   fs::remove(f / "velk3.bin");
                                   fs::create_directory(f / "velk3.bin");
                                 },
                                 kSecondDialogue + "\nЗаменено: 2 рисунка\n" +
                                     "Нельзя создать файл <velk3.bin>\n"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk::test
