// SPDX-License-Identifier: GPL-3.0-or-later
// The console's character set on Linux, end to end: the run's texts go out
// and its keys are read in the set of the locale, whichever of the locale
// variables names it, wherever that set holds the Cyrillic letters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

// The whole output after the banner of a run on an AT29C512 chip pair
// without a picture.
const std::string kEnd512 = found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) +
                            kAdvice512 + emulator_line(107576) + kFinalLine;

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
