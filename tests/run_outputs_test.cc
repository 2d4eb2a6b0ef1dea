// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs of a run, end to end: they take their names only when the
// whole run has succeeded, replacing earlier ones; a stop from outside, on
// pipes as on a terminal, leaves the folder exactly as it was; a killed
// run's temporaries go with the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/background_run.h"
#include "support/board.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

std::string all_keys(const std::set<int>& pictures) {
  std::string keys = "y";
  for (int k : pictures) keys += keys_of(palette_of(k));
  return keys;
}

TEST(Outputs, AFinishedRunReplacesEarlierOutputsAndLeavesNothingElse) {
  Board board(kAt29c010, {1, 3});
  board.folder().write("G010DS11.bin", "an earlier DS1 image");
  board.folder().write("G010DS22.bin", "an earlier DS2 image");
  board.folder().write("velk3.bin", "an earlier emulator image");
  auto before = board.folder().snapshot();

  const RunResult r = run_velk3ris(board.folder().path(), {.input = all_keys({1, 3})});
  ASSERT_EQ(r.status, 0) << r.output;

  const auto [ds1, ds2] = board.expected_new_images({{1, palette_of(1)}, {3, palette_of(3)}});
  auto after = board.folder().snapshot();
  EXPECT_EQ(after["G010DS11.bin"], "file:" + ds1);
  EXPECT_EQ(after["G010DS22.bin"], "file:" + ds2);
  EXPECT_EQ(after["velk3.bin"], "file:" + interleave(ds2, ds1));
  for (const char* name : {"G010DS11.bin", "G010DS22.bin", "velk3.bin"}) {
    after.erase(name);
    before.erase(name);
  }
  EXPECT_EQ(snapshot_differences(before, after), "") << "the run left more than its three outputs";
}

TEST(Outputs, TheNextRunRemovesTheTemporariesOfAKilledOne) {
  Board board(kAt29c512, {1});
  // What a run killed in the middle of its commit leaves: a temporary, and
  // an earlier file moved aside whose name is free (it is put back) or
  // taken by the new file (it goes).
  board.folder().write(".velk3ris-00000000deadbeef-velk3.bin.tmp", "cut short");
  board.folder().write(".velk3ris-00000000deadbeef-G512DS11.bin.old", "an earlier DS1 image");
  board.folder().write(".velk3ris-00000000deadbeef-G512DS22.bin.old", "an earlier DS2 image");
  board.folder().write("G512DS22.bin", "the DS2 image that replaced it");
  board.folder().write(".velk3ris-notes.txt", "not the program's");
  const RunResult r = run_velk3ris(board.folder().path(), {.input = "n"});
  ASSERT_EQ(r.status, 1) << r.output;
  const std::map<std::string, std::string> expected = {
      {".velk3ris-notes.txt", "file:not the program's"},
      {"G512DS1.bin", "file:" + board.folder().read("G512DS1.bin")},
      {"G512DS2.bin", "file:" + board.folder().read("G512DS2.bin")},
      {"G512DS11.bin", "file:an earlier DS1 image"},
      {"G512DS22.bin", "file:the DS2 image that replaced it"},
      {"ris1.bin", "file:" + board.picture(1)}};
  EXPECT_EQ(snapshot_differences(expected, board.folder().snapshot()), "");
}

// Stops that come from the run itself, each in a folder without outputs and
// in one holding an earlier run's outputs: the folder is left as it was.
struct StopCase {
  const char* title;
  std::string keys;                       // on standard input
  void (*prepare)(const ScratchFolder&);  // before the run, may be null
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.title; }

class RunStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(RunStops, LeaveTheFolderAsItWas) {
  const StopCase& c = GetParam();
  for (bool earlier : {false, true}) {
    Board board(kAt29c010, {1, 2});
    if (earlier) {
      for (const char* name : {"G010DS11.bin", "G010DS22.bin", "velk3.bin"}) {
        board.folder().write(name, std::string("earlier ") + name);
      }
    }
    if (c.prepare != nullptr) c.prepare(board.folder());
    const auto before = board.folder().snapshot();
    const RunResult r = run_velk3ris(board.folder().path(), {.input = c.keys});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(r.output.ends_with(kStopLine) || r.output.ends_with(kFinalLine)) << r.output;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "redirected output holds no control";
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "")
        << (earlier ? "with" : "without") << " earlier outputs";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RunStops,
    ::testing::Values(StopCase{"AnswerNo", "n", nullptr},
                      StopCase{"KeysEndAtTheQuestion", "", nullptr},
                      StopCase{"KeysEndInTheSecondDialogue", all_keys({1}) + "0e0", nullptr},
                      StopCase{"ANewChipImageNameTakenByAFolder", all_keys({1, 2}),
                               [](const ScratchFolder& f) {
                                 fs::remove(f / "G010DS22.bin");
                                 fs::create_directory(f / "G010DS22.bin");
                               }}),
    [](const auto& info) { return std::string(info.param.title); });

// The program on pipes, stopped by a signal while it waits for a key: it
// ends by that signal, and the folder, earlier outputs included, is as it
// was. The same stops on a terminal are tested in key_input_test.cc.
class SignalOnPipes : public ::testing::TestWithParam<int> {};

TEST_P(SignalOnPipes, LeavesTheFolderAsItWas) {
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) {
    GTEST_SKIP() << "a wrapper (valgrind, wine) stands between the signal and the program";
  }
  const int sig = GetParam();
  for (bool in_dialogue : {false, true}) {
    Board board(kAt29c010, {1, 2});
    board.folder().write("velk3.bin", "an earlier emulator image");
    board.folder().write("G010DS11.bin", "an earlier DS1 image");
    const auto before = board.folder().snapshot();
    BackgroundRun run(board.folder().path());
    // Into the first dialogue (its new chip images are being made), or at
    // the question.
    if (in_dialogue) run.send("y" + keys_of(palette_of(1)).substr(0, 8));
    ASSERT_TRUE(run.wait_for(in_dialogue ? "Группа 3 = " : "<Y/N>? ")) << run.output();
    run.signal(sig);
    EXPECT_EQ(run.wait_exit(), 128 + sig);
    // Redirected output ends where the text did: no control of a terminal.
    EXPECT_TRUE(run.output().ends_with(in_dialogue ? "Группа 3 = " : "<Y/N>? ")) << run.output();
    EXPECT_EQ(run.output().find('\x1b'), std::string::npos) << run.output();
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "")
        << (in_dialogue ? "in the dialogue" : "at the question");
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, SignalOnPipes,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ,
                                           SIGUSR1, SIGALRM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace velk::test
