// SPDX-License-Identifier: GPL-3.0-or-later
// Faults at every moment a run touches a file: each file of both boards
// (chip images, pictures, new chip images, velk3.bin) made missing,
// unreadable, uncreatable, shorter or longer, or its rename refused, right
// before the run's first, second or third open of it; each with the whole
// output the run must print, its exit status, and the outputs a finished
// run leaves. The built program meets them through the LD_PRELOAD library
// (fault_injection.c), the phases in this process through the disk in
// memory (memory_disk.h): one table, and one check, for both.
#ifndef VELK_TESTS_SUPPORT_FAULT_TABLE_H_
#define VELK_TESTS_SUPPORT_FAULT_TABLE_H_

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/board_files.h"

namespace velk::test {

// A folder a fault strikes in: a board and the pictures it holds.
struct FaultScenario {
  const SlotPositions* layout;
  std::set<int> pictures;
};

struct FaultCase {
  std::string title;
  int scenario;      // A to E, as 0 to 4
  std::string file;  // the file the fault strikes
  int when;          // which open of the file the fault precedes
  // The faults, as fault_injection.c names them, that all end this way:
  // remove, dir, dangling, fifo, short, long, norename (and, in memory
  // only, nocreate and full).
  std::vector<std::string> kinds;
  std::string expected;  // the whole output
  int status;
  // A finished run's output files and their lengths (-1: absent); a
  // stopped run leaves the folder exactly as it was.
  std::map<std::string, long> outputs = {};
  std::string kind = {};         // one of kinds, in a case of every_fault()
  bool earlier_outputs = false;  // the folder holds outputs of an earlier run
  bool earlier_only = false;     // the fault needs an earlier run's outputs
  unsigned long room = 0;        // for "full": the bytes that still fit on the disk
};
inline void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.title; }

// Every kind of every case of the table, each in a folder without outputs
// and in one that holds the outputs of an earlier run, which a stop must
// leave alone; titled "A_Ds1AtTheCheck_remove_EarlierOutputs" and the like.
std::vector<FaultCase> every_fault();

// The same for the faults only the disk in memory makes: a folder that
// refuses new files from some moment on, and a disk that fills up.
std::vector<FaultCase> every_memory_fault();

const FaultScenario& scenario_of(const FaultCase& c);

// The keys a run of the scenario is typed: Yes when picture 1 is there,
// then each picture's palette.
std::string keys_for(const FaultScenario& s);

// What the folder holds before the run: the board's files and, with
// earlier outputs, those.
std::map<std::string, std::string> folder_before(const FaultCase& c);

// Checks a run that met the fault: its output and status, and the folder
// before and after it (each entry as ScratchFolder::snapshot tells it),
// which a stopped run must leave as it was and a finished one with its
// outputs alone changed. Where the fault itself changes its file, that
// file is left out of both.
void expect_ended_as(const FaultCase& c, const std::string& output, int status,
                     std::map<std::string, std::string> before,
                     std::map<std::string, std::string> after);

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_FAULT_TABLE_H_
