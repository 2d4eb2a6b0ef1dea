// SPDX-License-Identifier: GPL-3.0-or-later
// What a terminal shows once the program has ended, whichever way it ends:
// the program's own lines bright white on blue with every character kept,
// and from the line after the last one down to the bottom the terminal's own
// colours, the cursor at the start of that line, nothing left in force. The
// program runs on a real pseudo-terminal; its bytes are drawn by a model of
// the terminal (support/terminal_screen.h) and pinned at the end.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/terminal_screen.h"
#include "support/texts.h"

namespace velk::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kUtf8 = {{"LC_ALL", "C.UTF-8"}};
const std::string kQuestion = "Произвести замену рисунка 1 <Y/N>? ";
const std::string kScreenSetUp = "\x1b[0;1;37;44m\x1b[2J\x1b[H";
constexpr int kRows = 24;  // the pseudo-terminal's (PtySession)

// What is wrong with the screen at the end, or "" when nothing is:
// `last_line` must be the text of the row above the cursor, every row from
// the top down to it blue with its characters bright white, and every cell
// from the cursor down blank in the terminal's own colours.
std::string faults_at_the_end(const TerminalScreen& screen, const std::string& last_line) {
  std::ostringstream faults;
  for (const std::string& unknown : screen.unknown()) faults << "not drawn: " << unknown << "\n";
  const int row = screen.cursor_row();
  if (screen.cursor_column() != 0) faults << "cursor in column " << screen.cursor_column() << "\n";
  if (row == 0) {
    faults << "the cursor is on the top row: no line of the program above it\n";
  } else if (screen.row_text(row - 1) != last_line) {
    faults << "last line \"" << screen.row_text(row - 1) << "\", not \"" << last_line << "\"\n";
  }
  if (screen.pen() != CellLook{}) faults << "colours left in force\n";
  for (int r = 0; r < screen.rows(); ++r) {
    for (int c = 0; c < screen.columns(); ++c) {
      const Cell& cell = screen.cell(r, c);
      const bool program_line = r < row;
      const bool right =
          program_line ? cell.look.background == 4 && (cell.ch == U' ' || cell.look == kProgramLook)
                       : cell.ch == U' ' && cell.look == CellLook{};
      if (!right) {
        faults << "row " << r << " column " << c << ": "
               << (program_line ? "not as the program drew it"
                                : "not blank in the terminal's own colours")
               << " (foreground " << cell.look.foreground << ", background " << cell.look.background
               << ")\n";
        return faults.str();  // one cell says enough
      }
    }
  }
  return faults.str();
}

// The checks above see the faults of an ending: the ending the program sends
// passes, the others fail on a screen of 4 rows of 3 columns whose last line
// fills its row.
TEST(TerminalScreenModel, SeesWhatAnEndingLeavesOnTheScreen) {
  const struct {
    const char* title;
    std::string ending;
    bool clean;
  } endings[] = {
      {"reset, line feed, erase", "\x1b[0m\r\n\x1b[J", true},
      {"reset and line feed alone", "\x1b[0m\r\n", false},
      {"erase before the line feed", "\x1b[0m\x1b[J\r\n", false},  // erases the "c"
      {"erase before the reset", "\r\n\x1b[J\x1b[0m", false},
      {"reset alone", "\x1b[0m", false},
      {"a sequence the model does not know", "\x1b[0m\r\n\x1b[J\x1b[?25h", false},
  };
  for (const auto& e : endings) {
    TerminalScreen screen(4, 3);
    screen.draw(kScreenSetUp + "ab\r\nabc" + e.ending);
    EXPECT_EQ(faults_at_the_end(screen, "abc").empty(), e.clean) << e.title;
  }
  // The line scrolled in at the bottom takes the colours in force.
  TerminalScreen screen(2, 3);
  screen.draw(kScreenSetUp + "a\r\nb\r\nc\x1b[0m\r\n");
  EXPECT_EQ(screen.row_text(0), "c");
  EXPECT_EQ(screen.cell(0, 1).look.background, 4);
  EXPECT_EQ(screen.cell(1, 0).look, CellLook{});
}

struct EndCase {
  const char* title;
  bool chips;               // the AT29C512 board's chip pair in the folder
  std::set<int> pictures;   // with these pictures
  unsigned short columns;   // of the terminal
  std::string wait;         // text to wait for first; "" for none
  std::string keys;         // then typed
  std::string before_stop;  // text to wait for before `sig`, "" for wait's
  int sig;                  // sent then; 0 for none
  int status;               // the run's exit status
  std::string tail;         // what the output ends with
  std::string last_line;    // the last row of text on the screen
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.title; }

class TerminalEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(TerminalEnds, LeaveOnlyTheProgramsLinesBlue) {
  const EndCase& c = GetParam();
  std::unique_ptr<Board> board;
  std::unique_ptr<ScratchFolder> empty;
  if (c.chips) {
    board = std::make_unique<Board>(kAt29c512, c.pictures);
  } else {
    empty = std::make_unique<ScratchFolder>();
  }
  PtySession pty(c.chips ? board->folder().path() : empty->path(), kUtf8, {}, c.columns);
  if (!c.wait.empty()) {
    ASSERT_TRUE(pty.wait_for(c.wait)) << pty.output();
    pty.drain(50);  // the key read waits in the program's own terminal mode by now
  }
  pty.send(c.keys);
  if (c.sig != 0) {
    if (!c.before_stop.empty()) {
      ASSERT_TRUE(pty.wait_for(c.before_stop)) << pty.output();
    }
    pty.drain(50);
    pty.signal(c.sig);
  }
  EXPECT_EQ(pty.wait_exit(), c.status);
  EXPECT_TRUE(pty.output().starts_with(kScreenSetUp)) << pty.output();
  EXPECT_TRUE(pty.output().ends_with(c.tail)) << pty.output();
  TerminalScreen screen(kRows, c.columns);
  screen.draw(pty.raw_output());
  EXPECT_EQ(faults_at_the_end(screen, c.last_line), "") << pty.output();
}

std::string without_end_blank(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string all_groups() {
  std::string keys;
  for (int g = 1; g <= 16; ++g) keys += "abcd";
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    WaysToEnd, TerminalEnds,
    ::testing::Values(
        // Past the bottom of the screen: the lines scrolled in are the program's.
        EndCase{"FinishedDialogue",
                true,
                {1},
                80,
                kQuestion,
                "y" + all_groups(),
                "",
                0,
                0,
                kFinalLine + kScreenRestored,
                kFinalLine},
        // The help text ends its last line itself.
        EndCase{"HelpTextInAFolderWithoutChipImages",
                false,
                {},
                80,
                "",
                "",
                "",
                0,
                1,
                kHelpText + kScreenRestoredAfterLineEnd,
                kFinalLine},
        EndCase{"AnswerNo",
                true,
                {1},
                80,
                kQuestion,
                "т",
                "",
                0,
                1,
                kStopLine + kScreenRestored,
                kStopLine},
        // Each last line exactly as wide as the terminal: the cursor stays on
        // its last character.
        EndCase{"FinalLineAsWideAsTheTerminal",
                true,
                {},
                27,
                "",
                "",
                "",
                0,
                0,
                "\n" + kFinalLine + kScreenRestored,
                kFinalLine},
        EndCase{"StopLineAsWideAsTheTerminal",
                true,
                {1},
                38,
                "<Y/N>? ",
                "т",
                "",
                0,
                1,
                "\n" + kStopLine + kScreenRestored,
                kStopLine},
        EndCase{"CtrlCAtTheQuestion",
                true,
                {1},
                80,
                kQuestion,
                "\x03",
                "",
                0,
                128 + SIGINT,
                kQuestion + kScreenRestored,
                without_end_blank(kQuestion)},
        EndCase{"SigtermInTheDialogue",
                true,
                {1},
                80,
                kQuestion,
                "y12",
                "Группа 1 = 12",
                SIGTERM,
                128 + SIGTERM,
                "Группа 1 = 12" + kScreenRestored,
                "Группа 1 = 12"},
        EndCase{"SighupAtTheQuestion",
                true,
                {1},
                80,
                kQuestion,
                "",
                "",
                SIGHUP,
                128 + SIGHUP,
                kQuestion + kScreenRestored,
                without_end_blank(kQuestion)}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk::test
