// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' own way of running a program: a start that Wine gave up
// before the program ran is made again, and nothing else is.
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace velk::test {
namespace {

struct StartCase {
  const char* title;
  const char* launcher_name;  // the wrapper's file name
  // The wrapper's shell script: $1 is the file that counts its starts.
  const char* script;
  int status;
  const char* output;
  int starts;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.title; }

// Each wrapper counts its starts in the file `starts` and then, when it
// does not give up, runs `echo ran`.
const StartCase kStartCases[] = {
    {"GivesUpOnceThenRuns", "wine",
     "echo . >>starts; [ $(wc -l <starts) -gt 1 ] || exit 1; echo ran", 0, "ran\n", 2},
    {"AlwaysGivesUp", "wine", "echo . >>starts; exit 1", 1, "", 3},
    {"FailsSayingWhy", "wine", "echo . >>starts; echo no >&2; exit 1", 1, "", 1},
    {"FailsWritingSomething", "wine", "echo . >>starts; echo half; exit 1", 1, "half\n", 1},
    {"NotWine", "valgrind", "echo . >>starts; exit 1", 1, "", 1},
};

class WrapperStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(WrapperStarts, AreMadeAgainOnlyWhenWineGaveUpSilently) {
  const StartCase& c = GetParam();
  const ScratchFolder tools;
  const std::string launcher = (tools / c.launcher_name).string();
  tools.write(c.launcher_name, std::string("#!/bin/sh\n") + c.script + "\n");
  ASSERT_EQ(std::system(("chmod +x '" + launcher + "'").c_str()), 0);
  const ScratchFolder folder;
  const RunResult r = run_command({launcher, "program.exe"}, folder.path());
  EXPECT_EQ(r.status, c.status) << r.error_output;
  EXPECT_EQ(r.output, c.output);
  const Bytes starts = folder.read("starts");
  EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapperStarts, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace
}  // namespace velk::test
