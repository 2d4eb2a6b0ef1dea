// SPDX-License-Identifier: GPL-3.0-or-later
// Faults at every moment the program touches a file, end to end: the built
// program meets each fault of the table (support/fault_table.h) through the
// LD_PRELOAD library, right before its first, second or third open of the
// file. The output, the exit status, the output files left behind and the
// inputs are checked.
#include <gtest/gtest.h>

#include <string>

#include "support/fault_table.h"
#include "support/program_run.h"

namespace velk::test {
namespace {

class FaultInjection : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultInjection, StopsExactlyAndNeverClaimsSuccess) {
  const FaultCase& c = GetParam();
  ScratchFolder folder;
  for (const auto& [name, bytes] : folder_before(c)) folder.write(name, bytes);
  const auto before = folder.snapshot();

  const RunResult r = run_velk3ris(
      folder.path(),
      {.input = keys_for(scenario_of(c)),
       .environment = {{"LD_PRELOAD", VELK_FAULT_INJECTION_PATH},
                       {"VELK_FAULT", c.file + ":" + std::to_string(c.when) + ":" + c.kind},
                       {"ASAN_OPTIONS", "verify_asan_link_order=0"}}});

  expect_ended_as(c, r.output, r.status, before, folder.snapshot());
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryMoment, FaultInjection, ::testing::ValuesIn(every_fault()),
                         [](const auto& info) { return info.param.title; });

}  // namespace
}  // namespace velk::test
