// SPDX-License-Identifier: GPL-3.0-or-later
// The no-picture end, end to end: the advice, velk3.bin merged from the
// unchanged chip pair, and the failures around velk3.bin.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

struct NoPictureCase {
  const char* title;
  const char* ds1_on_disk;
  const char* ds2_on_disk;
  std::uint32_t length;
  std::vector<std::string> arguments;
  std::vector<std::string> also_present;  // picture files the variant ignores
  std::string expected;                   // after the banner
};
void PrintTo(const NoPictureCase& c, std::ostream* os) { *os << c.title; }

const std::string kEnd010 = found_pair("AT29C010", "G010DS1.bin", "G010DS2.bin", 130924) +
                            kAdvice010 + emulator_line(261848) + kFinalLine;
const std::string kEnd512 = found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) +
                            kAdvice512 + emulator_line(107576) + kFinalLine;

class NoPictureEnd : public ::testing::TestWithParam<NoPictureCase> {};

TEST_P(NoPictureEnd, MergesTheUnchangedChipPair) {
  const NoPictureCase& c = GetParam();
  ScratchFolder folder;
  Bytes ds1 = chip_image(c.length, 11);
  Bytes ds2 = chip_image(c.length, 22);
  // The byte-order example: DS2 12 34 and DS1 AB CD give 12 AB 34 CD.
  ds2[0] = '\x12', ds2[1] = '\x34';
  ds1[0] = '\xAB', ds1[1] = '\xCD';
  folder.write(c.ds1_on_disk, ds1);
  folder.write(c.ds2_on_disk, ds2);
  for (const std::string& name : c.also_present) folder.write(name, Bytes(38400, '\x55'));
  folder.write("velk3.bin", "an older emulator image");
  auto inputs = folder.files();
  inputs.erase("velk3.bin");

  RunOptions options;
  options.arguments = c.arguments;
  const RunResult r = run_velk3ris(folder.path(), options);

  EXPECT_EQ(r.output, kBanner + c.expected);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.error_output, "");
  const Bytes rom = folder.read("velk3.bin");
  EXPECT_EQ(rom.substr(0, 4), "\x12\xAB\x34\xCD");
  EXPECT_TRUE(rom == interleave(ds2, ds1)) << "velk3.bin differs from the merged chip pair";
  auto after = folder.files();
  after.erase("velk3.bin");
  EXPECT_EQ(after, inputs) << "an input file changed, or another file was created";
}

INSTANTIATE_TEST_SUITE_P(
    BothVariants, NoPictureEnd,
    ::testing::Values(
        NoPictureCase{"At29c010", "G010DS1.bin", "G010DS2.bin", 130924, {}, {}, kEnd010},
        NoPictureCase{"At29c512", "G512DS1.bin", "G512DS2.bin", 53788, {}, {}, kEnd512},
        NoPictureCase{"At29c512IgnoresPictures2To5",
                      "G512DS1.bin",
                      "G512DS2.bin",
                      53788,
                      {},
                      {"ris2.bin", "ris3.bin", "ris4.bin", "ris5.bin"},
                      kEnd512},
        NoPictureCase{
            "NamesInOtherLetterCase", "g010ds1.bin", "G010DS2.BIN", 130924, {}, {}, kEnd010},
        NoPictureCase{"ArgumentsAreIgnored",
                      "G512DS1.bin",
                      "G512DS2.bin",
                      53788,
                      {"--help", "G010DS1.bin", "-n", "3"},
                      {},
                      kEnd512}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(NoPictureEnd, At29c010PairWinsOverACompleteAt29c512Pair) {
  ScratchFolder folder;
  const Bytes ds1 = chip_image(130924, 1), ds2 = chip_image(130924, 2);
  folder.write("G010DS1.bin", ds1);
  folder.write("G010DS2.bin", ds2);
  folder.write("G512DS1.bin", chip_image(53788, 3));
  folder.write("G512DS2.bin", chip_image(53788, 4));

  const RunResult r = run_velk3ris(folder.path());

  EXPECT_EQ(r.output, kBanner + kEnd010);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(folder.read("velk3.bin") == interleave(ds2, ds1));
}

// velk3.bin that cannot be written, at the creation probe or at the end.
struct Velk3Case {
  const char* title;
  void (*prepare)(const ScratchFolder&);
  std::string expected;  // after the banner
};
void PrintTo(const Velk3Case& c, std::ostream* os) { *os << c.title; }

class EmulatorImageFails : public ::testing::TestWithParam<Velk3Case> {};

TEST_P(EmulatorImageFails, StopsWithStatus1AndNeverClaimsSuccess) {
  const Velk3Case& c = GetParam();
  ScratchFolder folder;
  folder.write("G512DS1.bin", chip_image(53788, 5));
  folder.write("G512DS2.bin", chip_image(53788, 6));
  c.prepare(folder);
  const auto before = folder.snapshot();

  const RunResult r = run_velk3ris(folder.path());

  EXPECT_EQ(r.output, kBanner + c.expected);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Velk3Bin, EmulatorImageFails,
    ::testing::Values(
        Velk3Case{"IsADirectory",
                  [](const ScratchFolder& f) { fs::create_directory(f / "velk3.bin"); },
                  found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) +
                      "Нельзя создать файл <velk3.bin>\n" + kStopLine},
        Velk3Case{"IsAFifo",
                  [](const ScratchFolder& f) { ::mkfifo((f / "velk3.bin").c_str(), 0644); },
                  found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) +
                      "Нельзя создать файл <velk3.bin>\n" + kStopLine}),
    [](const auto& info) { return std::string(info.param.title); });

// Locales of each kind of character set, and the set (an iconv name) that
// a run's texts and keys are in there: the locale's own wherever it holds
// the Cyrillic letters, UTF-8 elsewhere.
struct LocaleCase {
  const char* language;
  const char* charmap;
  const char* speaks;
};

const LocaleCase kLocales[] = {
    {"ru_RU", "IBM866", "CP866"},  {"ru_RU", "KOI8-R", "KOI8-R"},
    {"ru_RU", "CP1251", "CP1251"}, {"ru_RU", "ISO-8859-5", "ISO-8859-5"},
    {"uk_UA", "KOI8-U", "KOI8-U"}, {"en_US", "ISO-8859-1", "UTF-8"},  // no Cyrillic in the set
};

// Calls check(locale case, its environment) for each locale of kLocales,
// then skips the test, naming them, if localedef could not build some.
template <typename Check>
void in_each_locale(const Check& check) {
  std::string missing;
  for (const LocaleCase& c : kLocales) {
    std::vector<std::pair<std::string, std::string>> environment;
    try {
      environment = built_locale(c.charmap, c.language);
    } catch (const std::runtime_error& e) {
      missing += std::string(" ") + e.what() + ";";
      continue;
    }
    SCOPED_TRACE(std::string(c.language) + "." + c.charmap);
    check(c, environment);
  }
  if (!missing.empty()) GTEST_SKIP() << "not every locale could be built:" << missing;
}

TEST(ConsoleCharset, TextsGoOutInTheLocalesSet) {
  in_each_locale([](const LocaleCase& c, const auto& environment) {
    ScratchFolder folder;
    folder.write("G512DS1.bin", chip_image(53788, 7));
    folder.write("G512DS2.bin", chip_image(53788, 8));

    const RunResult r = run_velk3ris(folder.path(), {.environment = environment});

    EXPECT_EQ(r.output, encode(kBanner + kEnd512, c.speaks, '?'));
    EXPECT_EQ(r.status, 0);
  });
}

// Piped keys in the locale's set: т is No, Т is Yes, and a Cyrillic letter
// in a group is refused. Taken as they come, KOI8-R's т (D4) and CP1251's
// (F2) would be other codes, and answer Yes.
TEST(ConsoleCharset, KeysAreReadInTheLocalesSet) {
  const std::string head =
      kBanner + found_pair(kAt29c512.chips, kAt29c512.ds1, kAt29c512.ds2, kAt29c512.length) +
      found_picture(1) + "\nПроизвести замену рисунка 1 <Y/N>? ";
  const Palette palette = palette_of(1);
  const std::string groups = keys_of(palette);
  in_each_locale([&](const LocaleCase& c, const auto& environment) {
    {
      Board board(kAt29c512, {1});
      const RunResult r = run_velk3ris(
          board.folder().path(), {.input = encode("т\n", c.speaks), .environment = environment});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.output, encode(head + "=Нет=\n" + kStopLine, c.speaks, '?'));
      EXPECT_FALSE(board.folder().exists(kAt29c512.ds1_new));
    }
    {
      Board board(kAt29c512, {1});
      const std::string keys = "Т" + groups.substr(0, 1) + "ж" + groups.substr(1);
      const RunResult r = run_velk3ris(
          board.folder().path(), {.input = encode(keys, c.speaks), .environment = environment});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.output, encode(head + progress(1) + "...." + full_dialogue(1, palette) +
                                     summary(kAt29c512, 1),
                                 c.speaks, '?'));
      const auto [ds1, ds2] = board.expected_new_images({{1, palette}});
      EXPECT_TRUE(board.folder().read(kAt29c512.ds1_new) == ds1);
      EXPECT_TRUE(board.folder().read(kAt29c512.ds2_new) == ds2);
    }
  });
}

// The character set is the one of the locale variable the C library takes
// it from: LC_ALL, else LC_CTYPE, else LANG, the first set and not empty.
TEST(ConsoleCharset, FollowsTheFirstLocaleVariableSet) {
  using Variables = std::vector<std::pair<std::string, std::string>>;
  const std::string ibm866 = "ru_RU.IBM866";
  const struct {
    Variables variables;
    bool cp866;
  } cases[] = {
      {{{"LANG", ibm866}}, true},
      {{{"LC_ALL", ""}, {"LC_CTYPE", ibm866}, {"LANG", "C.UTF-8"}}, true},
      {{{"LC_ALL", ibm866}, {"LC_CTYPE", "C.UTF-8"}}, true},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", ibm866}}, false},
      {{{"LC_CTYPE", "C"}, {"LANG", ibm866}}, false},
      {{{"LC_CTYPE", "C.utf8"}, {"LANG", ibm866}}, false},
  };
  const auto locale_path = cp866_locale().front();
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.write("G512DS1.bin", chip_image(53788, 7));
    folder.write("G512DS2.bin", chip_image(53788, 8));
    RunOptions options;
    options.environment = c.variables;
    options.environment.push_back(locale_path);
    const RunResult r = run_velk3ris(folder.path(), options);
    const std::string text = kBanner + kEnd512;
    EXPECT_EQ(r.output, c.cp866 ? to_cp866(text) : text) << ::testing::PrintToString(c.variables);
  }
}

TEST(ConsoleCharset, Utf8LocaleAndNoLocaleGetUtf8) {
  for (const char* locale : {"C.UTF-8", "C", ""}) {
    ScratchFolder folder;
    folder.write("G512DS1.bin", chip_image(53788, 7));
    folder.write("G512DS2.bin", chip_image(53788, 8));
    RunOptions options;
    if (*locale != '\0') options.environment = {{"LC_ALL", locale}};
    const RunResult r = run_velk3ris(folder.path(), options);
    EXPECT_EQ(r.output, kBanner + kEnd512) << "locale '" << locale << "'";
  }
}

}  // namespace
}  // namespace velk::test
