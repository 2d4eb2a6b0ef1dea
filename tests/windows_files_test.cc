// SPDX-License-Identifier: GPL-3.0-or-later
// velk3ris.exe under Wine with a file another Windows program holds open
// against renames (as an editor, a programmer's software or a virus
// scanner may): an output held before the run is found when the program
// first makes it, before the dialogue, and the folder stays as it was.
// Only against the Windows program (VELK3RIS_PROGRAM=...exe).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
  if (!windows_program()) GTEST_FAIL() << "VELK3RIS_PROGRAM names no Windows program";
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

// A folder whose path leaves room for the outputs' names but not for their
// temporaries' (MAX_PATH is 260 characters with the drive): the run works.
// (Wine itself cannot start a program in a folder past MAX_PATH: it says
// "could not open working directory" and starts it in C:\windows.)
TEST(LongPaths, TemporariesPastMaxPathWork) {
  if (!windows_program()) GTEST_FAIL() << "VELK3RIS_PROGRAM names no Windows program";
  ScratchFolder base;
  // Z: and the Unix path, as Wine names it; 236 characters leave 22 for
  // "\velk3.bin" and too few for ".velk3ris-TOKEN-velk3.bin.tmp".
  std::filesystem::path folder = base.path();
  while (folder.string().size() < 236) {
    const std::size_t room = 236 - folder.string().size() - 1;
    folder /= std::string(std::min<std::size_t>(room, 60), 'd');
  }
  ASSERT_EQ(folder.string().size(), 236u);
  std::filesystem::create_directories(folder);
  const Bytes ds1 = chip_image(53788, 3), ds2 = chip_image(53788, 4);
  for (const auto& [name, bytes] : {std::pair{"G512DS1.bin", ds1}, std::pair{"G512DS2.bin", ds2}}) {
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
  }
  const RunResult r = run_velk3ris(folder);
  EXPECT_EQ(r.status, 0) << r.output;
  std::FILE* f = std::fopen((folder / "velk3.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr) << "no velk3.bin";
  Bytes made(2 * 53788 + 1, '\0');
  made.resize(std::fread(made.data(), 1, made.size(), f));
  std::fclose(f);
  EXPECT_TRUE(made == interleave(ds2, ds1));
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".velk3ris")) << entry.path();
  }
}

// Both programs carry their manifest and version information, read back
// from the built files with windres.
TEST(WindowsPrograms, CarryAManifestAndVersionInformation) {
  if (!windows_program()) GTEST_FAIL() << "VELK3RIS_PROGRAM names no Windows program";
  struct Program {
    std::string path;
    std::string description;  // the start of the Russian FileDescription, as windres writes it
  };
  std::vector<Program> programs = {
      {std::getenv("VELK3RIS_PROGRAM"), "L\"\\x0417\\x0430\\x043c\\x0435\\x043d\\x0430 "}};
  if (const char* img = std::getenv("VELK3IMG_PROGRAM")) {
    programs.push_back({img, "L\"\\x0420\\x0438\\x0441\\x0443\\x043d\\x043a\\x0438 "});
  }
  for (const Program& p : programs) {
    SCOPED_TRACE(p.path);
    const RunResult r = run_command({"x86_64-w64-mingw32-windres", "-i", p.path, "-O", "rc"},
                                    std::filesystem::current_path());
    ASSERT_EQ(r.status, 0) << r.error_output;
    const std::string& rc = r.output;
    for (const std::string& part :
         {std::string("1 24 /* RT_MANIFEST */"), std::string("longPathAware"),
          std::string(">true</longPathAware>"),
          std::string("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
          std::string("level=\"\"asInvoker\"\""), std::string("dpiAware"),
          std::string("1 VERSIONINFO"), std::string("VALUE \"ProductName\", \"velk3ris\""),
          std::string("VALUE \"LegalCopyright\", \"GNU GPL 3.0 or later (GPL-3.0-or-later)\""),
          std::string("VALUE \"ProductVersion\", \""),
          "VALUE \"FileDescription\", " + p.description}) {
      EXPECT_NE(rc.find(part), std::string::npos) << part << "\n" << rc;
    }
  }
}

}  // namespace
}  // namespace velk::test
