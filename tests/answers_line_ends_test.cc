// SPDX-License-Identifier: GPL-3.0-or-later
// Answers piped or redirected into the program as users have them: one
// group a line, with the line ends of Unix (LF), of Windows (CR LF: Notepad,
// echo in cmd, Windows PowerShell 5.1's pipes) or of old Macs (a lone CR),
// and in each encoding the program reads. CR LF must act as LF does, no key
// at all; only a lone CR is Enter. Taken as two keys, the CR after a full
// group would end the next one with zeros, and the run would still end well.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

const std::string kKeysRanOut =
    "Ввод с клавиатуры закончился раньше, чем были введены все данные.\n";

enum class LineEnd { lf, cr_lf, cr };
enum class Encoding { no_mark, utf8_mark, utf16le_mark, cp866_locale };

void PrintTo(LineEnd end, std::ostream* os) {
  *os << (end == LineEnd::lf ? "LF" : end == LineEnd::cr_lf ? "CR LF" : "CR");
}
void PrintTo(Encoding encoding, std::ostream* os) {
  static const char* const kNames[] = {"no mark", "UTF-8 mark", "UTF-16 LE mark", "CP866 locale"};
  *os << kNames[static_cast<int>(encoding)];
}

const char* line_end_text(LineEnd end) {
  return end == LineEnd::lf ? "\n" : end == LineEnd::cr_lf ? "\r\n" : "\r";
}

// The bytes the program reads for the UTF-8 text: without a mark in its own
// encoding (the locale's UTF-8, or code page 866 for the Windows program and
// in the CP866 locale), or with a byte-order mark.
Bytes encoded(const std::string& text, Encoding encoding) {
  switch (encoding) {
    case Encoding::no_mark:
      return program_speaks_cp866() ? to_cp866(text) : text;
    case Encoding::utf8_mark:
      return "\xEF\xBB\xBF" + text;
    case Encoding::utf16le_mark:
      return "\xFF\xFE" + encode(text, "UTF-16LE");
    case Encoding::cp866_locale:
      return to_cp866(text);
  }
  return text;
}

// The 16 groups of the palette of picture 1, four small hexadecimal
// characters each, and their words.
const Palette kWords = palette_of(1);
std::string group(int g) { return keys_of(kWords).substr(static_cast<std::size_t>(g) * 4, 4); }

// What a run leaves: the 16 words written, or no chip image at all when the
// answer was No or the keys ran out before the last group.
enum class Result { written, answered_no, keys_ran_out };
struct Outcome {
  Result result;
  Palette words = {};
};

// The words when every line end is Enter: the groups typed, each with an
// empty group (zeros) before it or after it, as far as 16 groups go.
Palette with_empty_groups(bool empty_first) {
  Palette words{};
  for (int g = 0; g < 16; ++g) {
    if ((g % 2 == 0) != empty_first) words[g] = kWords[g / 2];
  }
  return words;
}

struct AnswersCase {
  const char* title;
  std::vector<std::string> lines;  // each ended by the line end, the last one too
  // Spaces (refused keys) fill the first line up to where its line end's CR
  // is the last byte of the program's first 256-byte read.
  bool line_end_across_reads;
  Outcome line_end_refused;  // LF and CR LF: a line end is no key
  Outcome line_end_enter;    // a lone CR: a line end is Enter
};
void PrintTo(const AnswersCase& c, std::ostream* os) { *os << c.title; }

std::vector<std::string> one_group_a_line(std::string first_line) {
  std::vector<std::string> lines = {std::move(first_line)};
  for (int g = 0; g < 16; ++g) lines.push_back(group(g));
  return lines;
}

const std::vector<AnswersCase>& answers_cases() {
  static const std::vector<AnswersCase> cases = [] {
    // The answer on a line of its own, then the groups, the first after a
    // Cyrillic letter slipped in (a refused key; in UTF-16 its low byte is
    // the digit 6).
    std::vector<std::string> answer_line = one_group_a_line("y");
    answer_line[1] = "ж" + answer_line[1];
    // The answer and the first group on one line, as velk3img keys writes them.
    std::vector<std::string> velk3img_lines = one_group_a_line("y" + group(0));
    velk3img_lines.erase(velk3img_lines.begin() + 1);
    // Every group on one line, the last one short and ended by the line end,
    // the very last bytes of the input.
    std::string run_together = "y";
    for (int g = 0; g < 15; ++g) run_together += group(g);
    Palette short_last = kWords;
    short_last[15] = 0x7000;
    const Outcome as_typed{Result::written, kWords};
    return std::vector<AnswersCase>{
        {"AnswerOnALineOfItsOwn",
         answer_line,
         false,
         as_typed,
         {Result::written, with_empty_groups(true)}},
        {"AnswerBeforeTheFirstGroup",
         velk3img_lines,
         false,
         as_typed,
         {Result::written, with_empty_groups(false)}},
        {"ShortLastGroupEndsTheInput",
         {run_together + "7"},
         false,
         {Result::keys_ran_out},
         {Result::written, short_last}},
        {"LineEndAcrossTwoReads",
         one_group_a_line("y"),
         true,
         as_typed,
         {Result::written, with_empty_groups(true)}},
        {"AnswerNo", {"n"}, false, {Result::answered_no}, {Result::answered_no}},
    };
  }();
  return cases;
}

// The answers file of the case as the program reads it.
Bytes answers_input(const AnswersCase& c, LineEnd end, Encoding encoding) {
  std::vector<std::string> lines = c.lines;
  if (c.line_end_across_reads) {
    const std::string first = end == LineEnd::lf ? "\n" : "\r";  // of the line end
    while (encoded(lines[0] + first, encoding).size() < 256) lines[0] += ' ';
    if (encoded(lines[0] + first, encoding).size() != 256) {
      throw std::logic_error("the line end does not fall at the end of a read");
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + line_end_text(end);
  return encoded(text, encoding);
}

// Runs the program on the answers in a new folder of the AT29C512 board and
// checks what it wrote against `expected`.
void expect_run(const AnswersCase& c, LineEnd end, Encoding encoding,
                const std::vector<std::pair<std::string, std::string>>& locale) {
  Board board(kAt29c512, {1});
  const Outcome& expected = end == LineEnd::cr ? c.line_end_enter : c.line_end_refused;
  const RunResult r =
      run_command(program_command(), board.folder().path(),
                  {.input = answers_input(c, end, encoding), .environment = locale}, false);
  const bool cp866 = program_speaks_cp866() || encoding == Encoding::cp866_locale;
  const std::string output = cp866 ? from_cp866(r.output) : r.output;
  if (expected.result != Result::written) {
    EXPECT_EQ(r.status, 1) << output << r.error_output;
    EXPECT_TRUE(output.ends_with(
        (expected.result == Result::answered_no ? "=Нет=\n" : kKeysRanOut) + kStopLine))
        << "standard output:\n"
        << output << "standard error:\n"
        << r.error_output;
    EXPECT_FALSE(board.folder().exists(kAt29c512.ds1_new));
    return;
  }
  ASSERT_EQ(r.status, 0) << output << r.error_output;
  for (int g = 0; g < 16; ++g) {
    EXPECT_EQ(board.written_word(1, g), expected.words[g]) << "group " << g + 1;
  }
}

using Param = std::tuple<AnswersCase, LineEnd, Encoding>;

class AnswersLineEnds : public ::testing::TestWithParam<Param> {};

TEST_P(AnswersLineEnds, WriteTheWordsTyped) {
  const auto& [c, end, encoding] = GetParam();
  expect_run(c, end, encoding, {{"LC_ALL", "C.UTF-8"}});
}

std::string param_name(const ::testing::TestParamInfo<Param>& info) {
  static const char* const kEnds[] = {"Lf", "CrLf", "Cr"};
  static const char* const kEncodings[] = {"NoMark", "Utf8Mark", "Utf16LeMark"};
  return std::string(std::get<0>(info.param).title) + "_" +
         kEnds[static_cast<int>(std::get<1>(info.param))] + "_" +
         kEncodings[static_cast<int>(std::get<2>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, AnswersLineEnds,
    ::testing::Combine(::testing::ValuesIn(answers_cases()),
                       ::testing::Values(LineEnd::lf, LineEnd::cr_lf, LineEnd::cr),
                       ::testing::Values(Encoding::no_mark, Encoding::utf8_mark,
                                         Encoding::utf16le_mark)),
    param_name);

// In a CP866 locale the same answers come as code page 866 bytes.
TEST(ConsoleCharset, Cp866LocaleAnswersWithEachLineEnd) {
  if (program_speaks_cp866()) GTEST_SKIP() << "the locale is for the POSIX program";
  std::vector<std::pair<std::string, std::string>> locale;
  try {
    locale = cp866_locale();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no CP866 locale: " << e.what();
  }
  for (const AnswersCase& c : answers_cases()) {
    for (const LineEnd end : {LineEnd::lf, LineEnd::cr_lf, LineEnd::cr}) {
      SCOPED_TRACE(std::string(c.title) + " with line end " + ::testing::PrintToString(end));
      expect_run(c, end, Encoding::cp866_locale, locale);
    }
  }
}

// The keys velk3img prints for a folder, piped as Windows PowerShell 5.1
// pipes a native program's output into another: UTF-16 little-endian with
// its mark, each line ended by CR LF. They must make the very chip images
// that the keys as printed make.
TEST(Velk3imgKeys, PipedAsUtf16WithCrLfMakeTheSameChipImages) {
  const fs::path built = fs::path(VELK3RIS_PATH).parent_path() / "velk3img";
  if (!velk3img_given() && !fs::exists(built)) {
    GTEST_SKIP() << "velk3img is not built in this configuration";
  }
  // A palette the console can show: each word 0 and three even digits.
  const Palette palette = {0x0000, 0x0EEE, 0x00EE, 0x0EE0, 0x00E0, 0x0E0E, 0x000E, 0x0E00,
                           0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0008, 0x0080};
  std::string palette_file;
  for (int g = 0; g < 16; ++g) palette_file += keys_of(palette).substr(g * 4, 4) + "\n";
  Board as_printed(kAt29c512, {1});
  Board as_piped(kAt29c512, {1});
  as_printed.folder().write("ris1.palette", palette_file);
  const RunResult keys =
      run_command(velk3img_command(built.string(), {"keys"}), as_printed.folder().path());
  ASSERT_EQ(keys.status, 0) << keys.error_output;
  std::string lf_keys;  // the Windows velk3img may end its lines with CR LF itself
  for (const char ch : keys.output) {
    if (ch != '\r') lf_keys += ch;
  }
  ASSERT_EQ(lf_keys, "y" + palette_file) << "velk3img keys prints the answer, then the groups";
  std::string crlf_keys;
  for (const char ch : lf_keys) crlf_keys += ch == '\n' ? std::string("\r\n") : std::string(1, ch);

  const RunResult printed =
      run_command(program_command(), as_printed.folder().path(), {.input = lf_keys}, false);
  const RunResult piped = run_command(program_command(), as_piped.folder().path(),
                                      {.input = encoded(crlf_keys, Encoding::utf16le_mark)}, false);
  ASSERT_EQ(printed.status, 0);
  ASSERT_EQ(piped.status, 0);
  const auto [ds1, ds2] = as_printed.expected_new_images({{1, palette}});
  EXPECT_TRUE(as_printed.folder().read(kAt29c512.ds1_new) == ds1);
  EXPECT_TRUE(as_printed.folder().read(kAt29c512.ds2_new) == ds2);
  EXPECT_TRUE(as_piped.folder().read(kAt29c512.ds1_new) == ds1);
  EXPECT_TRUE(as_piped.folder().read(kAt29c512.ds2_new) == ds2);
}

}  // namespace
}  // namespace velk::test
