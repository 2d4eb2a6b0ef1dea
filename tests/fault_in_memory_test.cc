// SPDX-License-Identifier: GPL-3.0-or-later
// Faults at every moment a run touches a file, in this process: the whole
// run, from the banner to its exit status, on a disk in memory that makes
// each fault of the table (support/fault_table.h) right before the run's
// first, second or third open of the file, and on a console that types the
// keys. The same output, status and folder as the built program's under
// the LD_PRELOAD library (fault_injection_test.cc); and the faults only the
// disk in memory makes: a folder that takes no new file, a full disk.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver/run_driver.h"
#include "support/fault_table.h"
#include "support/memory_console.h"
#include "support/memory_disk.h"

namespace velk::test {
namespace {

MemoryDisk::Fault fault_named(const std::string& kind) {
  static const std::map<std::string, MemoryDisk::Fault> kFaults = {
      {"remove", MemoryDisk::Fault::remove},
      {"dir", MemoryDisk::Fault::folder},
      {"dangling", MemoryDisk::Fault::dangling_link},
      {"fifo", MemoryDisk::Fault::unopenable},
      {"short", MemoryDisk::Fault::shorter},
      {"long", MemoryDisk::Fault::longer},
      {"norename", MemoryDisk::Fault::refuse_rename},
      {"nocreate", MemoryDisk::Fault::refuse_creation},
      {"full", MemoryDisk::Fault::disk_full}};
  return kFaults.at(kind);
}

class FaultInMemory : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultInMemory, StopsExactlyAndNeverClaimsSuccess) {
  const FaultCase& c = GetParam();
  MemoryDisk disk(folder_before(c));
  disk.add_fault({c.file, c.when, fault_named(c.kind), c.room});
  const auto before = disk.snapshot();
  MemoryConsole console(keys_for(scenario_of(c)));

  velk::Run run;
  const int status = run_driver(run, console, disk);

  expect_ended_as(c, console.text(), status, before, disk.snapshot());
  EXPECT_EQ(disk.open_files(), 0u) << "the run left a file open";
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryMoment, FaultInMemory, ::testing::ValuesIn(every_fault()),
                         [](const auto& info) { return info.param.title; });
INSTANTIATE_TEST_SUITE_P(OnlyInMemory, FaultInMemory, ::testing::ValuesIn(every_memory_fault()),
                         [](const auto& info) { return info.param.title; });

}  // namespace
}  // namespace velk::test
