// SPDX-License-Identifier: GPL-3.0-or-later
// A run in a folder someone else has prepared, and beside another run: links
// and hard links at every output name, a link at the lock file, another
// user's file in a shared folder, two runs at once (also with one process
// number in two PID namespaces), an input changed while the dialogue is on,
// and stops from outside swept over the end of the run. Whatever happens,
// nothing outside the folder changes, no input changes, a stopped run leaves
// the folder as it was, and a finished one leaves all its outputs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/background_run.h"
#include "support/board.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

const char* const kOutputs[] = {"G512DS11.bin", "G512DS22.bin", "velk3.bin"};
const std::string kKeys = "y" + keys_of(palette_of(1));
const std::string kHead =
    kBanner + found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) + found_picture(1);
const std::string kQuestion = "\nПроизвести замену рисунка 1 <Y/N>? ";

std::string cannot_create(const std::string& name) {
  return "Нельзя создать файл <" + name + ">\n" + kStopLine;
}

// The three outputs a finished run must leave.
std::map<std::string, std::string> new_outputs(const Board& board) {
  const auto [ds1, ds2] = board.expected_new_images({{1, palette_of(1)}});
  return {{"G512DS11.bin", "file:" + ds1},
          {"G512DS22.bin", "file:" + ds2},
          {"velk3.bin", "file:" + interleave(ds2, ds1)}};
}

struct HostileCase {
  const char* title;
  // Prepares the folder; `outside` is a folder beside it.
  std::function<void(const ScratchFolder& folder, const ScratchFolder& outside)> prepare;
  std::string stop = {};  // empty: the run finishes; else the output's end
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.title; }

void link(const ScratchFolder& folder, const std::string& name, const fs::path& target) {
  fs::remove(folder / name);
  fs::create_symlink(target, folder / name);
}

void hard_link(const ScratchFolder& folder, const std::string& name, const std::string& input) {
  fs::remove(folder / name);
  fs::create_hard_link(folder / input, folder / name);
}

class HostileFolder : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFolder, NothingButTheNamesGivenIsWritten) {
  const HostileCase& c = GetParam();
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "with earlier outputs" : "without earlier outputs");
    Board board(kAt29c512, {1});
    ScratchFolder outside;
    outside.write("notes.txt", "someone's notes");
    if (earlier) {
      for (const char* name : kOutputs) board.folder().write(name, std::string("earlier ") + name);
    }
    c.prepare(board.folder(), outside);
    auto before = board.folder().snapshot();
    const auto outside_before = outside.snapshot();

    const RunResult r = run_velk3ris(board.folder().path(), {.input = kKeys});

    EXPECT_EQ(snapshot_differences(outside_before, outside.snapshot()), "")
        << "the run wrote outside its folder";
    EXPECT_TRUE(board.inputs_unchanged());
    auto after = board.folder().snapshot();
    if (!c.stop.empty()) {
      EXPECT_EQ(r.status, 1) << r.output;
      EXPECT_TRUE(r.output.ends_with(c.stop)) << r.output;
      EXPECT_EQ(snapshot_differences(before, after), "") << "a stopped run changed the folder";
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.output;
    for (const auto& [name, entry] : new_outputs(board)) {
      EXPECT_EQ(after[name], entry) << name << " is not the new file";
      after.erase(name);
      before.erase(name);
    }
    EXPECT_EQ(snapshot_differences(before, after), "") << "the run left more than its outputs";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileFolder,
    ::testing::Values(HostileCase{"Ds11LinksToAFileOutside",
                                  [](const ScratchFolder& f, const ScratchFolder& o) {
                                    link(f, "G512DS11.bin", o / "notes.txt");
                                  }},
                      HostileCase{"Ds22IsADanglingLinkOutOfTheFolder",
                                  [](const ScratchFolder& f, const ScratchFolder& o) {
                                    link(f, "G512DS22.bin", o / ".bashrc");
                                  }},
                      HostileCase{"Velk3LinksToAFullDisk",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    link(f, "velk3.bin", "/dev/full");
                                  }},
                      HostileCase{"Ds11LinksToTheDs1Source",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    link(f, "G512DS11.bin", "G512DS1.bin");
                                  }},
                      HostileCase{"Velk3LinksToThePicture",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    link(f, "velk3.bin", "ris1.bin");
                                  }},
                      HostileCase{"Ds22LinksToDs11",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    link(f, "G512DS22.bin", "G512DS11.bin");
                                  }},
                      HostileCase{"AllOutputsLinkToOneFileOutside",
                                  [](const ScratchFolder& f, const ScratchFolder& o) {
                                    for (const char* name : kOutputs)
                                      link(f, name, o / "notes.txt");
                                  }},
                      HostileCase{"Ds11IsAHardLinkOfTheDs1Source",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    hard_link(f, "G512DS11.bin", "G512DS1.bin");
                                  },
                                  kQuestion + cannot_create("G512DS11.bin")},
                      HostileCase{"Ds22IsAHardLinkOfTheDs2Source",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    hard_link(f, "G512DS22.bin", "G512DS2.bin");
                                  },
                                  kQuestion + cannot_create("G512DS22.bin")},
                      HostileCase{"Velk3IsAHardLinkOfThePicture",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    hard_link(f, "velk3.bin", "ris1.bin");
                                  },
                                  kHead + cannot_create("velk3.bin")},
                      // The source is a link to the output's name: replacing that file
                      // would change the source.
                      HostileCase{"Ds1SourceLinksToDs11",
                                  [](const ScratchFolder& f, const ScratchFolder&) {
                                    fs::rename(f / "G512DS1.bin", f / "G512DS11.bin");
                                    fs::create_symlink("G512DS11.bin", f / "G512DS1.bin");
                                  },
                                  kQuestion + cannot_create("G512DS11.bin")},
                      HostileCase{"LockFileLinksToAFileOutside",
                                  [](const ScratchFolder& f, const ScratchFolder& o) {
                                    link(f, ".velk3ris.lock", o / "notes.txt");
                                  },
                                  kHead + cannot_create("velk3.bin")},
                      HostileCase{"LockFileIsADanglingLinkOutOfTheFolder",
                                  [](const ScratchFolder& f, const ScratchFolder& o) {
                                    link(f, ".velk3ris.lock", o / "made-by-the-lock");
                                  },
                                  kHead + cannot_create("velk3.bin")}),
    [](const auto& info) { return std::string(info.param.title); });

// A shared folder that keeps users' files apart (the sticky bit, as /tmp),
// where another user owns an earlier output: the run, as a third user,
// cannot replace it, and says so before the dialogue, not after 16 groups.
TEST(SharedFolder, AnotherUsersOutputStopsTheRunBeforeTheDialogue) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two other users";
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) GTEST_SKIP() << "the wrapper runs as root";
  for (const char* taken : kOutputs) {
    SCOPED_TRACE(taken);
    Board board(kAt29c512, {1});
    for (const char* name : kOutputs) board.folder().write(name, std::string("earlier ") + name);
    fs::permissions(board.folder().path(), fs::perms::all | fs::perms::sticky_bit);
    for (const auto& entry : fs::directory_iterator(board.folder().path())) {
      ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chown((board.folder() / taken).c_str(), 65533, 65533), 0);
    const auto before = board.folder().snapshot();
    std::vector<std::string> command = {"setpriv", "--reuid=65534", "--regid=65534",
                                        "--clear-groups"};
    for (const std::string& part : program_command()) command.push_back(part);
    const RunResult r = run_command(command, board.folder().path(), {.input = kKeys});
    const std::string expected = std::string(taken) == "velk3.bin"
                                     ? kHead + cannot_create("velk3.bin")
                                     : kHead + kQuestion + cannot_create(taken);
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "");
  }
}

// Two runs in one folder: the second waits a moment for the first, then
// stops as for an output it cannot make; the first finishes with its own
// outputs. With `prefix`, each run in a PID namespace of its own, where
// both have the process number 1.
void two_runs_at_once(const std::vector<std::string>& prefix) {
  Board board(kAt29c512, {1});
  BackgroundRun first(board.folder().path(), prefix);
  ASSERT_TRUE(first.wait_for(kQuestion)) << first.output();
  BackgroundRun second(board.folder().path(), prefix);
  second.send(kKeys);
  second.close_input();
  EXPECT_EQ(second.wait_exit(), 1) << second.output();
  EXPECT_EQ(second.output(), kHead + cannot_create("velk3.bin"));
  first.send(kKeys);
  first.close_input();
  EXPECT_EQ(first.wait_exit(), 0) << first.output();
  auto after = board.folder().snapshot();
  for (const auto& [name, entry] : new_outputs(board)) EXPECT_EQ(after[name], entry) << name;
  for (const auto& [name, entry] : after) {
    EXPECT_FALSE(name.starts_with(".velk3ris")) << name << " was left behind";
  }
}

TEST(TwoRuns, TheSecondStopsAndTheFirstKeepsItsOutputs) {
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) GTEST_SKIP() << "a wrapper stands between";
  two_runs_at_once({});
}

TEST(TwoRuns, WithOneProcessNumberInTwoPidNamespaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "PID namespaces need root here";
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) GTEST_SKIP() << "a wrapper stands between";
  if (std::system("unshare --pid --fork true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "this machine makes no PID namespaces";
  }
  two_runs_at_once({"unshare", "--pid", "--fork"});
}

// An input changed in place (the same length) while the dialogue is on:
// the new chip images would have its old head and new tail. The run stops
// and replaces nothing.
TEST(ChangedInput, StopsTheRunAndReplacesNothing) {
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) GTEST_SKIP() << "a wrapper stands between";
  for (const std::string input : {"G512DS1.bin", "G512DS2.bin", "ris1.bin"}) {
    SCOPED_TRACE(input);
    Board board(kAt29c512, {1});
    for (const char* name : kOutputs) board.folder().write(name, std::string("earlier ") + name);
    BackgroundRun run(board.folder().path());
    run.send(kKeys.substr(0, 1 + 4 * 3));
    ASSERT_TRUE(run.wait_for("Группа 4 = ")) << run.output();
    // Both ends of the file, as an editor saving over it would.
    Bytes bytes = board.folder().read(input);
    bytes.front() ^= 0x55;
    bytes.back() ^= 0x55;
    {
      std::FILE* f = std::fopen((board.folder() / input).c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    auto before = board.folder().snapshot();
    std::erase_if(before, [](const auto& entry) { return entry.first.starts_with(".velk3ris"); });
    run.send(kKeys.substr(1 + 4 * 3));
    run.close_input();
    EXPECT_EQ(run.wait_exit(), 1) << run.output();
    EXPECT_TRUE(run.output().ends_with("\nФайл <" + input +
                                       "> изменен во время работы программы\n" + kStopLine))
        << run.output();
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "");
  }
}

// SIGINT and SIGTERM swept over the end of the run, the commit among it:
// every run ends with all three new outputs or none of them, and nothing else.
TEST(StopsAtTheEnd, LeaveAllNewOutputsOrNone) {
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) GTEST_SKIP() << "a wrapper stands between";
  // How long the end takes here, from the last key to the exit, so that the
  // sweep spans it whatever the build's speed.
  long end_us = 0;
  {
    Board board(kAt29c512, {1});
    BackgroundRun run(board.folder().path());
    run.send(kKeys.substr(0, kKeys.size() - 1));
    ASSERT_TRUE(run.wait_for("Группа 16 = ")) << run.output();
    const auto start = std::chrono::steady_clock::now();
    run.send(kKeys.substr(kKeys.size() - 1));
    ASSERT_EQ(run.wait_exit(), 0) << run.output();
    end_us = std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::steady_clock::now() - start)
                 .count();
  }
  constexpr int kSteps = 40;
  int all = 0, none = 0;
  for (int sig : {SIGINT, SIGTERM}) {
    for (int step = 0; step < kSteps; ++step) {
      Board board(kAt29c512, {1});
      for (const char* name : kOutputs) board.folder().write(name, std::string("earlier ") + name);
      const auto before = board.folder().snapshot();
      BackgroundRun run(board.folder().path());
      run.send(kKeys.substr(0, kKeys.size() - 1));
      ASSERT_TRUE(run.wait_for("Группа 16 = ")) << run.output();
      run.send(kKeys.substr(kKeys.size() - 1));
      ::usleep(static_cast<useconds_t>(end_us * 5 / 4 * step / kSteps));
      run.signal(sig);
      const int status = run.wait_exit();
      auto after = board.folder().snapshot();
      if (after == before) {
        ++none;
        EXPECT_EQ(status, 128 + sig);
        continue;
      }
      ++all;
      for (const auto& [name, entry] : new_outputs(board)) {
        EXPECT_EQ(after[name], entry) << name << ": a mixed set, step " << step;
        after.erase(name);
      }
      for (const auto& [name, entry] : after) {
        EXPECT_FALSE(name.starts_with(".velk3ris")) << name << " was left behind";
      }
    }
  }
  // The sweep reached both sides of the commit, or it proved nothing.
  RecordProperty("runs_with_all_outputs", all);
  RecordProperty("runs_with_none", none);
  EXPECT_GT(none, 0);
  EXPECT_GT(all, 0);
}

// The reader of the output gone (SIGPIPE) and the file size limit reached
// (SIGXFSZ) while temporaries exist: they go with the run.
TEST(StopsFromTheSystem, SigpipeAndSigxfszLeaveNoTemporary) {
  if (std::getenv("VELK_PROGRAM_WRAPPER") != nullptr) GTEST_SKIP() << "a wrapper stands between";
  {
    Board board(kAt29c512, {1});
    const auto before = board.folder().snapshot();
    BackgroundRun run(board.folder().path());
    ASSERT_TRUE(run.wait_for(kQuestion));
    run.close_output();
    run.send(kKeys);
    EXPECT_EQ(run.wait_exit(), 128 + SIGPIPE);
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "") << "SIGPIPE";
  }
  {
    Board board(kAt29c512, {1});
    const auto before = board.folder().snapshot();
    // Room for the chip images, not for velk3.bin.
    BackgroundRun run(board.folder().path(), {"prlimit", "--fsize=60000"});
    run.send(kKeys);
    run.close_input();
    EXPECT_EQ(run.wait_exit(), 128 + SIGXFSZ) << run.output();
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "") << "SIGXFSZ";
  }
}

}  // namespace
}  // namespace velk::test
