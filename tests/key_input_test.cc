// SPDX-License-Identifier: GPL-3.0-or-later
// The program on a real pseudo-terminal: the screen set-up, keys without
// echo and without Enter, escape sequences, and the terminal settings after
// every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/texts.h"

namespace velk::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kUtf8 = {{"LC_ALL", "C.UTF-8"}};
const std::string kQuestion = "Произвести замену рисунка 1 <Y/N>? ";
const std::string kScreenSetUp = "\x1b[0;1;37;44m\x1b[2J\x1b[H";

TEST(Terminal, ScreenIsSetUpWithAnsiSequences) {
  ScratchFolder folder;
  folder.write("G512DS1.bin", chip_image(53788, 1));
  folder.write("G512DS2.bin", chip_image(53788, 2));
  PtySession pty(folder.path(), kUtf8);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_TRUE(pty.output().starts_with(kScreenSetUp + kBanner)) << pty.output();
  EXPECT_TRUE(pty.output().ends_with(kFinalLine + kScreenRestored));
}

// Types 15 more full groups, which ends the dialogue of the AT29C512 board.
void finish_dialogue(PtySession& pty) {
  for (int g = 2; g <= 16; ++g) pty.send("abcd");
}

TEST(Terminal, KeysArriveWithoutEnterAndWithoutEcho) {
  Board board(kAt29c512, {1});
  PtySession pty(board.folder().path(), kUtf8);
  ASSERT_TRUE(pty.wait_for(kQuestion));
  pty.send("y");
  ASSERT_TRUE(pty.wait_for("Группа 1 = "));
  EXPECT_EQ(pty.output().find("? y"), std::string::npos) << "the answer must not be echoed";

  pty.send("1");
  ASSERT_TRUE(pty.wait_for("1")) << "a key must arrive without Enter";
  // An arrow key, Escape alone, an unknown sequence, a capital: all refused.
  pty.send("\x1b[A");
  pty.send("\x1b");
  pty.drain(300);
  pty.send("\x1b[99~A\x1b[1;5H");
  pty.send("2");
  pty.send("\r");  // Enter ends the group
  ASSERT_TRUE(pty.wait_for("\t\tВведено = 1200\n"));
  ASSERT_TRUE(pty.wait_for("Группа 2 = "));
  EXPECT_NE(pty.output().find("Группа 1 = 12\t\tВведено = 1200\nГруппа 2 = "), std::string::npos);

  finish_dialogue(pty);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_TRUE(pty.output().ends_with(kFinalLine + kScreenRestored));
  EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
  EXPECT_EQ(board.written_word(1, 0), 0x1200);
  EXPECT_EQ(board.written_word(1, 1), 0xABCD);
}

TEST(Terminal, ExtendedKeyAnswersYesAndItsSecondCodeGoesToGroup1) {
  Board board(kAt29c512, {1});
  PtySession pty(board.folder().path(), kUtf8);
  ASSERT_TRUE(pty.wait_for(kQuestion));
  pty.send("\x1bOP");  // F1: 0 answers Yes, 59 is group 1's first key, refused
  ASSERT_TRUE(pty.wait_for("Группа 1 = "));
  pty.send("0fed");
  ASSERT_TRUE(pty.wait_for("Группа 2 = "));
  EXPECT_NE(pty.output().find("Группа 1 = 0fed\t\tВведено = 0FED\n"), std::string::npos);
  finish_dialogue(pty);
  EXPECT_EQ(pty.wait_exit(), 0);
}

// A paste that runs on past the last group: what the program did not read
// must not reach the shell, which would run it as a command. The paste is
// longer than the program takes in one read, so that some of it is still in
// the terminal when the dialogue ends.
TEST(Terminal, KeysPastedPastTheEndOfTheDialogueAreDiscarded) {
  Board board(kAt29c512, {1});
  PtySession pty(board.folder().path(), kUtf8);
  ASSERT_TRUE(pty.wait_for(kQuestion));
  pty.send("y");
  ASSERT_TRUE(pty.wait_for("Группа 1 = "));
  for (int g = 1; g <= 15; ++g) pty.send("abcd");
  ASSERT_TRUE(pty.wait_for("Группа 16 = "));
  std::string paste = "0123";
  for (int i = 0; i < 100; ++i) paste += "echo PASTED\r";
  pty.send(paste);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(board.written_word(1, 15), 0x0123);
  EXPECT_EQ(pty.unread_input(), "");
  EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
}

TEST(Terminal, Utf8TeAnswersNoAndTheTerminalIsRestored) {
  Board board(kAt29c512, {1});
  PtySession pty(board.folder().path(), kUtf8);
  ASSERT_TRUE(pty.wait_for(kQuestion));
  pty.send("т");
  EXPECT_EQ(pty.wait_exit(), 1);
  EXPECT_TRUE(pty.output().ends_with(kQuestion + "=Нет=\n" + kStopLine + kScreenRestored))
      << pty.output();
  EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
}

struct SignalCase {
  const char* title;
  int sig;
  const char* typed;  // sent as a key instead of a kill(), when set
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.title; }

class TerminalSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignals, RestoreTheTerminalAndEndWithTheSignal) {
  const SignalCase& c = GetParam();
  for (const bool mid_dialogue : {false, true}) {
    Board board(kAt29c512, {1});
    const auto inputs = board.folder().files();
    PtySession pty(board.folder().path(), kUtf8);
    ASSERT_TRUE(pty.wait_for(kQuestion));
    if (mid_dialogue) {
      pty.send("y");
      ASSERT_TRUE(pty.wait_for("Группа 1 = "));
      pty.send("12");
      ASSERT_TRUE(pty.wait_for("12"));
    } else {
      pty.drain(50);  // the question waits in raw mode by now
    }
    if (c.typed != nullptr) {
      pty.send(c.typed);
    } else {
      pty.signal(c.sig);
    }
    EXPECT_EQ(pty.wait_exit(), 128 + c.sig)
        << (mid_dialogue ? "in the dialogue" : "at the question");
    EXPECT_TRUE(
        pty.output().ends_with((mid_dialogue ? "Группа 1 = 12" : kQuestion) + kScreenRestored))
        << pty.output();
    EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
    EXPECT_TRUE(board.inputs_unchanged());
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignals,
                         ::testing::Values(SignalCase{"CtrlC", SIGINT, "\x03"},
                                           SignalCase{"Sigint", SIGINT, nullptr},
                                           SignalCase{"Sigterm", SIGTERM, nullptr},
                                           SignalCase{"Sighup", SIGHUP, nullptr},
                                           SignalCase{"CtrlBackslash", SIGQUIT, "\x1c"}),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(Terminal, CtrlZSuspendsWithTheTerminalRestoredAndResumesRaw) {
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) {
    GTEST_SKIP() << "valgrind's signal emulation does not stop its guest on SIGTSTP";
  }
  Board board(kAt29c512, {1});
  PtySession pty(board.folder().path(), kUtf8);
  ASSERT_TRUE(pty.wait_for(kQuestion));
  pty.send("y");
  ASSERT_TRUE(pty.wait_for("Группа 1 = "));
  pty.send("\x1a");
  ASSERT_TRUE(pty.program_stopped());
  EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));

  pty.signal(SIGCONT);
  pty.drain(200);
  EXPECT_EQ(pty.settings().c_lflag & (ECHO | ICANON), 0u) << "raw mode again after resuming";
  pty.send("5");
  ASSERT_TRUE(pty.wait_for("5")) << "keys still arrive one by one";
  pty.send("\r");
  finish_dialogue(pty);
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_NE(pty.output().find("Группа 1 = 5\t\tВведено = 5000\n"), std::string::npos);
  EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
}

}  // namespace
}  // namespace velk::test
