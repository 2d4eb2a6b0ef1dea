// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img's help, end to end: a bare velk3img lists the commands and
// ends as a usage error; the help of the program and of every command is
// all in the user's language, the names of the arguments and values too,
// and its descriptions stand in one column.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace velk::test {
namespace {

// Runs the real velk3img program and compares what it prints with texts written out here in
// English and Russian. Each run goes through one helper that takes the arguments and the
// environment, and expected text passes through as_received before it is compared, so that both
// sides have had the same code page conversion. The first test pins the whole listing of a bare
// run, the second looks for single lines in each command's help, and the third checks the shape of
// the help whatever its wording: which capital words it holds and where its descriptions begin.
RunResult velk3img(const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  // Each run has a scratch folder of its own, so nothing one run leaves behind can reach the next.
  // It is declared before the call because the command runs inside it.
  const ScratchFolder folder;
  return run_command(velk3img_command(VELK3IMG_PATH, args), folder.path(),
                     {.environment = environment}, program_speaks_cp866());
}

// Its type serves too: decltype(kRussian){} below is the empty environment, which the tests take
// to mean English.
const std::vector<std::pair<std::string, std::string>> kRussian = {{"LANG", "ru_RU.UTF-8"}};

// The bytes as they come through code page 866, where the program speaks it.
std::string as_received(const std::string& text) {
  // A character with no place in code page 866 reaches the test as ?, so the expected text makes
  // the same trip there and back; otherwise the two would differ at that character.
  return program_speaks_cp866() ? from_cp866(to_cp866(text, '?')) : text;
}

// The text is compared whole, so a command added, renamed or described anew has to be changed in
// both languages here. As a usage error the listing belongs on the error output with status 2, and
// the standard output must stay empty.
TEST(Help, ABareVelk3imgListsTheCommands) {
  const struct {
    const char* language;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string said;
  } cases[] = {
      {"English",
       {},
       "velk3img: pictures into and out of the VELK-3 firmware, with previews\n"
       "Usage: velk3img [OPTIONS] SUBCOMMAND\n"
       "\n"
       "Options:\n"
       "  -h,--help                   Print this help message and exit\n"
       "  --version                   Display program version information and exit\n"
       "\n"
       "Subcommands:\n"
       "  import                      make risN.bin, risN.palette and risN.png\n"
       "  show                        draw a picture as the generator shows it\n"
       "  extract                     write every picture and palette\n"
       "  keys                        the keys of a folder's pictures to pipe into velk3ris "
       "(answer and palettes)\n"
       "  card                        draw a test card to adjust a television by: risN.bin, "
       "risN.palette and risN.png\n"
       "\n"},
      {"Russian", kRussian,
       "velk3img: рисунки в прошивку ВЕЛК-3 и из неё, с просмотром\n"
       "Запуск: velk3img [КЛЮЧИ] КОМАНДА\n"
       "\n"
       "Ключи:\n"
       "  -h,--help                   Вывести эту справку и выйти\n"
       "  --version                   Вывести версию программы и выйти\n"
       "\n"
       "Команды:\n"
       "  import                      сделать risN.bin, risN.palette и risN.png\n"
       "  show                        нарисовать рисунок так, как его покажет генератор\n"
       "  extract                     записать все рисунки и палитры\n"
       "  keys                        клавиши для velk3ris по рисункам папки (ответ и палитры)\n"
       "  card                        нарисовать испытательную таблицу для настройки "
       "телевизора: risN.bin, risN.palette и risN.png\n"
       "\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = velk3img({}, c.environment);
    EXPECT_EQ(r.status, 2) << c.language;
    EXPECT_EQ(r.output, "") << c.language;
    EXPECT_EQ(r.error_output, as_received(c.said)) << c.language;
  }
}

// Each command's usage line and the line of its argument, by the names it
// has in each language; the parser's own words (TEXT, REQUIRED) nowhere.
TEST(Help, NamesTheArgumentsInTheUsersLanguage) {
  const struct {
    const char* command;
    // The usage and argument texts are matched as whole lines.
    std::string usage, argument;                 // English
    std::string usage_ru, argument_ru;           // Russian
    // These are matched only from the start of a line. Two spaces at the end pin the end of the
    // argument's name, so that "  -n N  " would not match a longer name; an entry that ends in a
    // line feed pins the whole line.
    std::vector<std::string> values, values_ru;  // option lines' starts
  } cases[] = {
      {"import",
       "Usage: velk3img import [OPTIONS] IMAGE...",
       "  IMAGE ...                   JPEG, PNG, GIF or WebP pictures, one or more",
       "Запуск: velk3img import [КЛЮЧИ] РИСУНОК...",
       "  РИСУНОК ...                 рисунки JPEG, PNG, GIF или WebP, один или несколько",
       {"  -n N  ", "  -o,--output FOLDER  "},
       {"  -n НОМЕР  ", "  -o,--output ПАПКА  "}},
      {"show",
       "Usage: velk3img show [OPTIONS] SOURCE",
       "  SOURCE                      risN.bin, a chip image of a pair, or velk3.bin",
       "Запуск: velk3img show [КЛЮЧИ] ИСТОЧНИК",
       "  ИСТОЧНИК                    risN.bin, одна из двух прошивок или velk3.bin",
       {"  -o,--output OUT.png Excludes: --terminal\n", "  --width COLUMNS  ",
        "  --palette FILE  "},
       {"  -o,--output ФАЙЛ.png Нельзя вместе с: --terminal\n", "  --width СТОЛБЦЫ  ",
        "  --palette ФАЙЛ  "}},
      {"extract",
       "Usage: velk3img extract [OPTIONS] SOURCE",
       "  SOURCE                      a chip image of a pair, or velk3.bin",
       "Запуск: velk3img extract [КЛЮЧИ] ИСТОЧНИК",
       "  ИСТОЧНИК                    одна из двух прошивок или velk3.bin",
       {"  -o,--output FOLDER          the folder to write into (default: the current folder)\n",
        "  --force  "},
       {"  -o,--output ПАПКА           папка, куда писать (по умолчанию текущая)\n",
        "  --force  "}},
      {"keys",
       "Usage: velk3img keys [OPTIONS] [FOLDER]",
       "  FOLDER                      the folder with the chip pair and risN.bin, risN.palette "
       "(default: the current one)",
       "Запуск: velk3img keys [КЛЮЧИ] [ПАПКА]",
       "  ПАПКА                       папка с прошивками и risN.bin, risN.palette (по умолчанию "
       "текущая)",
       {"  -o,--output FILE  "},
       {"  -o,--output ФАЙЛ  "}},
      {"card",
       "Usage: velk3img card [OPTIONS] NAME",
       "  NAME                        the test card: crosshatch (square cells), circles (round "
       "ones over the crosshatch), overscan (the edges of the picture, ticked every 5 %), greys "
       "(the eight grey levels), bars (colour bars), bars75 (colour bars at 75 %), dots (a dot "
       "grid for the convergence)",
       "Запуск: velk3img card [КЛЮЧИ] ТАБЛИЦА",
       "  ТАБЛИЦА                     испытательная таблица: crosshatch (сетчатое поле), "
       "circles (круги поверх сетчатого поля), overscan (границы растра, риски через 5 %), "
       "greys (градации серого, восемь уровней), bars (цветные полосы), bars75 (цветные полосы "
       "75 %), dots (точечное поле для сведения лучей)",
       {"  -n N  ", "  -o,--output FOLDER  "},
       {"  -n НОМЕР  ", "  -o,--output ПАПКА  "}},
  };
  for (const auto& c : cases) {
    for (const bool russian : {false, true}) {
      SCOPED_TRACE(std::string(c.command) + (russian ? " (Russian)" : ""));
      const RunResult r =
          velk3img({c.command, "--help"}, russian ? kRussian : decltype(kRussian){});
      // An assertion rather than an expectation: without a help text the searches below would only
      // add noise. It ends the whole test, so the commands after it are not tried.
      ASSERT_EQ(r.status, 0);
      // Every search below begins with a line feed to tie it to the start of a line; the one put
      // in front here lets the very first line be found as well.
      const std::string help = "\n" + r.output;
      EXPECT_NE(help.find("\n" + as_received(russian ? c.usage_ru : c.usage) + "\n"),
                std::string::npos)
          << r.output;
      EXPECT_NE(help.find("\n" + as_received(russian ? c.argument_ru : c.argument) + "\n"),
                std::string::npos)
          << r.output;
      for (const std::string& value : russian ? c.values_ru : c.values) {
        EXPECT_NE(help.find("\n" + as_received(value)), std::string::npos) << value;
      }
      for (const char* parsers : {"TEXT", "REQUIRED"}) {
        EXPECT_EQ(r.output.find(parsers), std::string::npos) << parsers;
      }
    }
  }
}

// The runs of a capital Latin letter followed by at least one more capital
// or digit.
std::vector<std::string> capital_words(const std::string& text) {
  // Plain ranges instead of isupper keep the locale out of it, and the bytes of Cyrillic letters
  // in UTF-8 fall outside both.
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::vector<std::string> words;
  for (std::size_t i = 0; i < text.size();) {
    if (!capital(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && (capital(text[end]) || digit(text[end]))) ++end;
    // A capital alone is dropped, so the N of risN.bin and the W and P of WebP are not reported,
    // while JPEG is. A digit only continues a run and cannot begin one.
    if (end - i > 1) words.push_back(text.substr(i, end - i));
    // Goes on at the character that ended the run, which has not been looked at as a possible
    // start.
    i = end;
  }
  return words;
}

// The Russian help holds no word in capital Latin letters but the names of
// formats and television systems; the descriptions of every help, in
// either language, begin in one column, counted in characters.
TEST(Help, AllInTheUsersLanguageInOneColumn) {
  const std::set<std::string> names = {"RRGGBB", "JPEG", "PNG", "GIF", "EXIF", "PAL", "SECAM"};
  for (const bool russian : {false, true}) {
    // The empty name stands for the help of the program itself, which is asked for with --help
    // alone.
    for (const char* command : {"", "import", "show", "extract", "keys", "card"}) {
      SCOPED_TRACE(std::string(command) + (russian ? " (Russian)" : ""));
      std::vector<std::string> args = {"--help"};
      if (*command != '\0') args.insert(args.begin(), command);
      const RunResult r = velk3img(args, russian ? kRussian : decltype(kRussian){});
      ASSERT_EQ(r.status, 0);
      if (russian) {
        for (const std::string& word : capital_words(r.output)) {
          EXPECT_TRUE(names.contains(word)) << word;
        }
      }
      std::size_t at = 0, described = 0;
      for (std::size_t end; (end = r.output.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = r.output.substr(at, end - at);
        // Headings, usage lines and blank lines have no indent of two spaces and hold no
        // description to measure.
        if (!line.starts_with("  ")) continue;
        // Where the description starts: after the first two spaces past
        // the name, counted in characters.
        const std::size_t gap = line.find("  ", 2);
        // An option too long for the column, such as "  -o,--output OUT.png Excludes: --terminal",
        // stands on its line without a description, so there is nothing to measure.
        if (gap == std::string::npos) continue;
        const std::size_t from = line.find_first_not_of(' ', gap);
        std::size_t characters = 0;
        for (std::size_t i = 0; i < from; ++i) {
          // Counts every byte but the continuation bytes of UTF-8 (10xxxxxx), which makes one for
          // each character. In the line of РИСУНОК the description starts at byte 37, but the
          // seven Cyrillic letters take two bytes each, so the count is 30, the same as for "
          // import" and its 22 spaces.
          characters += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        }
        EXPECT_EQ(characters, 30u) << line;
        ++described;
      }
      // Keeps the column check from passing on nothing, should the layout change so that the lines
      // are skipped above.
      EXPECT_GT(described, 1u) << r.output;
    }
  }
}

}  // namespace
}  // namespace velk::test
