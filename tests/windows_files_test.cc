// SPDX-License-Identifier: GPL-3.0-or-later
// velk3ris.exe under Wine with a file another Windows program holds open
// against renames (as an editor, a programmer's software or a virus
// scanner may): an output held before the run is found when the program
// first makes it, before the dialogue, and the folder stays as it was.
// Only against the Windows program (VELK3RIS_PROGRAM=...exe).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/background_run.h"
#include "support/board.h"
#include "support/program_run.h"
#include "support/texts.h"

namespace velk::test {
namespace {

bool windows_program() {
  const char* program = std::getenv("VELK3RIS_PROGRAM");
  return program != nullptr && std::string(program).ends_with(".exe");
}

std::filesystem::path hold_file_tool() {
  return std::filesystem::path(std::getenv("VELK3RIS_PROGRAM")).parent_path() / "test-tools" /
         "hold_file.exe";
}

TEST(HeldFiles, AnOutputHeldOpenStopsTheRunWhereItIsFirstMade) {
  if (!windows_program()) GTEST_SKIP() << "for the Windows program under Wine";
  ASSERT_TRUE(std::filesystem::exists(hold_file_tool())) << hold_file_tool();
  const std::string head =
      kBanner + found_pair("AT29C512", "G512DS1.bin", "G512DS2.bin", 53788) + found_picture(1);
  const std::string question = "\nПроизвести замену рисунка 1 <Y/N>? ";
  for (const std::string held : {"velk3.bin", "G512DS11.bin", "G512DS22.bin"}) {
    SCOPED_TRACE(held);
    Board board(kAt29c512, {1});
    for (const char* name : {"G512DS11.bin", "G512DS22.bin", "velk3.bin"}) {
      board.folder().write(name, std::string("earlier ") + name);
    }
    const auto before = board.folder().snapshot();
    BackgroundRun holder(board.folder().path(), {},
                         {"wine", hold_file_tool().string(), held, "60"});
    ASSERT_TRUE(holder.wait_for("held")) << holder.output();
    const RunResult r =
        run_velk3ris(board.folder().path(), {.input = "y" + keys_of(palette_of(1))});
    // Let go at once (under Wine the holder does not see its input end).
    holder.signal(SIGKILL);
    (void)holder.wait_exit();
    const std::string stop = "Нельзя создать файл <" + held + ">\n" + kStopLine;
    EXPECT_EQ(r.output, held == "velk3.bin" ? head + stop : head + question + stop);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(snapshot_differences(before, board.folder().snapshot()), "");
  }
}

}  // namespace
}  // namespace velk::test
