// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build on a console and with redirected input and output. Wine
// gives a console program a console on its terminal, so the key reads
// (ReadConsoleInputW), the console's modes and the screen set-up of
// velk3ris.exe run for real here. Wine draws the console onto the terminal
// its own way, so these tests judge the program by what it does with the
// keys, by the console's state that tests/windows/console_driver.cc reads
// through the console API, and by the bytes of redirected output.
// They run only against the Windows program (VELK3RIS_PROGRAM=...exe).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/texts.h"

namespace velk::test {
namespace {

bool windows_program() {
  const char* program = std::getenv("VELK3RIS_PROGRAM");
  return program != nullptr && std::string(program).ends_with(".exe");
}

// The setting Wine gives the console and the program, which it takes from
// the locale: a Latin one (C.UTF-8: ANSI 1252, OEM and console 437), or with
// VELK_WINE_LOCALE=ru_RU the Russian one users have (ru_RU.UTF-8, built with
// localedef: ANSI 1251, OEM and console 866). scripts/test-windows.sh runs
// the console tests in both.
std::vector<std::pair<std::string, std::string>> wine_setting() {
  const char* language = std::getenv("VELK_WINE_LOCALE");
  if (language == nullptr || *language == '\0') return {{"LC_ALL", "C.UTF-8"}};
  return built_locale("UTF-8", language);
}

// These tests are built only for the run under Wine (scripts/test-windows.sh):
// without the Windows program they fail rather than pass unseen.
constexpr const char* kNoWindowsProgram = "VELK3RIS_PROGRAM names no velk3ris.exe";
#define REQUIRE_WINDOWS_PROGRAM() \
  if (!windows_program()) GTEST_FAIL() << kNoWindowsProgram

// Alone on the console Wine gives it on the terminal, as after a
// double-click, the program asks for a key at its end and waits for it.
void close_the_window(PtySession& pty) {
  ASSERT_TRUE(pty.wait_for("Нажмите любую клавишу, чтобы закрыть окно.", 30000)) << pty.output();
  pty.send("q");
}

TEST(WindowsConsole, KeysAreReadWithoutEchoAndSpecialKeysGiveNoCharacter) {
  REQUIRE_WINDOWS_PROGRAM();
  Board board(kAt29c512, {1});
  PtySession pty(board.folder().path(), wine_setting());
  ASSERT_TRUE(pty.wait_for("<Y/N>?", 30000));
  pty.send("y");
  ASSERT_TRUE(pty.wait_for("Группа 1 =", 30000));
  // Four keys end the group without Enter.
  pty.send("1234");
  ASSERT_TRUE(pty.wait_for("Группа 2 =", 30000)) << "keys must arrive without Enter";
  // Keys whose bytes, taken as characters, would put digits into the
  // group: Delete (ESC [ 3 ~) and F5 (ESC [ 1 5 ~) are 0 and a scan code,
  // both refused.
  pty.send("1");
  pty.send("\x1b[3~");
  pty.send("\x1b[15~");
  pty.send("2\r");  // Enter ends the group: 1200
  ASSERT_TRUE(pty.wait_for("Группа 3 =", 30000));
  for (int g = 3; g <= 16; ++g) pty.send("abcd");
  close_the_window(pty);
  EXPECT_EQ(pty.wait_exit(30000), 0) << pty.output();
  EXPECT_EQ(board.written_word(1, 0), 0x1234);
  EXPECT_EQ(board.written_word(1, 1), 0x1200);
  EXPECT_EQ(board.written_word(1, 2), 0xABCD);
  EXPECT_EQ(pty.output().find("= y"), std::string::npos) << "the answer must not be echoed";
}

TEST(WindowsConsole, CyrillicTeAnswersNo) {
  REQUIRE_WINDOWS_PROGRAM();
  Board board(kAt29c512, {1});
  PtySession pty(board.folder().path(), wine_setting());
  ASSERT_TRUE(pty.wait_for("<Y/N>?", 30000));
  pty.send("т");
  close_the_window(pty);
  EXPECT_EQ(pty.wait_exit(30000), 1);
  EXPECT_NE(pty.output().find("=Нет="), std::string::npos) << pty.output();
  EXPECT_FALSE(board.folder().exists("G512DS11.bin"));
}

TEST(WindowsConsole, ScreenIsSetToBrightWhiteOnBlue) {
  REQUIRE_WINDOWS_PROGRAM();
  ScratchFolder folder;
  folder.write("G512DS1.bin", chip_image(53788, 1));
  folder.write("G512DS2.bin", chip_image(53788, 2));
  PtySession pty(folder.path(), wine_setting());
  close_the_window(pty);
  EXPECT_EQ(pty.wait_exit(30000), 0);
  // Wine draws the attribute 0x1F the program set as bright white (97) on
  // blue (44); without it there is no colour at all.
  const std::string out = pty.output();
  EXPECT_NE(out.find("\x1b[97m"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[44m"), std::string::npos) << out;
  EXPECT_NE(out.find("Работа программы завершена."), std::string::npos);
}

// Unzipped and double-clicked in a folder without chip images: the help
// text stays on the screen until a key is pressed. (Started under the
// console driver, a second process on the console as cmd would be, every
// other test here ends without a key.)
TEST(WindowsConsole, AloneOnItsConsoleItWaitsForAKeyAtTheEnd) {
  REQUIRE_WINDOWS_PROGRAM();
  ScratchFolder folder;
  PtySession pty(folder.path(), wine_setting());
  ASSERT_TRUE(pty.wait_for("Нажмите любую клавишу, чтобы закрыть окно.", 30000)) << pty.output();
  EXPECT_NE(pty.output().find("В текущей папке отсутствуют файлы"), std::string::npos);
  EXPECT_EQ(pty.wait_exit(1500), -1) << "the window closed without a key";
  pty.send(" ");
  EXPECT_EQ(pty.wait_exit(30000), 1);
}

// velk3img.exe double-clicked: its help stays until a key is pressed.
TEST(WindowsConsole, Velk3imgAloneOnItsConsoleWaitsForAKeyAtTheEnd) {
  REQUIRE_WINDOWS_PROGRAM();
  const char* velk3img = std::getenv("VELK3IMG_PROGRAM");
  if (velk3img == nullptr) GTEST_FAIL() << "VELK3IMG_PROGRAM names no velk3img.exe";
  ScratchFolder folder;
  std::vector<std::string> command = program_command();
  command.back() = velk3img;
  PtySession pty(folder.path(), wine_setting(), command);
  const bool russian = std::getenv("VELK_WINE_LOCALE") != nullptr;
  ASSERT_TRUE(pty.wait_for(russian ? "Нажмите любую клавишу, чтобы закрыть окно."
                                   : "Press any key to close this window.",
                           30000))
      << pty.output();
  EXPECT_EQ(pty.wait_exit(1500), -1) << "the window closed without a key";
  pty.send("x");
  EXPECT_NE(pty.wait_exit(30000), -1);
}

// --- The console driver: key events, modes and stops -----------------------

// Console mode bits (wincon.h).
constexpr unsigned kProcessedInput = 0x1, kLineInput = 0x2, kEchoInput = 0x4,
                   kVirtualTerminalInput = 0x200;
constexpr unsigned kProcessedOutput = 0x1, kWrapAtEol = 0x2, kDisableNewlineAutoReturn = 0x8;
// What an earlier program may leave behind: VT input, line input and echo
// on, processed input off; on output no automatic return on LF. And a
// starting attribute of its own (yellow on green).
constexpr unsigned kFoundInputMode = 0x2a6, kFoundOutputMode = 0xf, kFoundAttribute = 0x2e;
constexpr unsigned kStopStatus = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// Control key states and virtual keys (wincon.h, winuser.h).
constexpr unsigned kRightAlt = 0x1, kLeftAlt = 0x2, kLeftCtrl = 0x8, kNumLock = 0x20,
                   kEnhanced = 0x100;
constexpr unsigned kVkReturn = 0x0d, kVkMenu = 0x12, kVkUp = 0x26, kVkNumpad0 = 0x60;

// One key event, as a line of the driver's script.
std::string key(bool down, unsigned vk, char16_t ch, unsigned state = 0, unsigned repeat = 1) {
  std::ostringstream line;
  line << "key " << (down ? 1 : 0) << std::hex << ' ' << vk << ' ' << unsigned{ch} << ' ' << state
       << std::dec << ' ' << repeat << '\n';
  return line.str();
}

// A key pressed and released, both events carrying the character, as a
// keyboard sends them.
std::string press(char ch, unsigned state = 0, unsigned repeat = 1) {
  const unsigned vk = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch == '\r' ? kVkReturn : ch;
  const auto c = static_cast<char16_t>(ch);
  return key(true, vk, c, state, repeat) + key(false, vk, c, state, 1);
}

// Alt held while the code is typed on the numeric keypad: the console gives
// the character only with Alt's release.
std::string alt_numpad(const std::string& digits, char16_t result) {
  std::string events = key(true, kVkMenu, 0, kLeftAlt | kNumLock);
  for (char d : digits) {
    const unsigned vk = kVkNumpad0 + static_cast<unsigned>(d - '0');
    events += key(true, vk, 0, kLeftAlt | kNumLock) + key(false, vk, 0, kLeftAlt | kNumLock);
  }
  return events + key(false, kVkMenu, result, kNumLock);
}

std::string surrogate_pair() {
  return key(true, 0, 0xD83D) + key(true, 0, 0xDE00);  // U+1F600, as a paste gives it
}

struct DriverRun {
  std::map<std::string, std::string> values;  // the report's key=value lines
  std::vector<std::string> screen;            // the rows of the screen buffer
  std::vector<std::string> attributes;        // the attributes of its rows, as runs
  std::string terminal;                       // what Wine drew on the terminal

  unsigned number(const std::string& name) const {
    const auto at = values.find(name);
    return at == values.end() ? ~0U : static_cast<unsigned>(std::stoul(at->second, nullptr, 0));
  }
};

std::filesystem::path console_driver() {
  const char* path = std::getenv("VELK_CONSOLE_DRIVER");
  if (path != nullptr) return path;
  return std::filesystem::path(std::getenv("VELK3RIS_PROGRAM")).parent_path() / "test-tools" /
         "console_driver.exe";
}

// One run of velk3ris.exe in `folder` under the console driver with
// `script`. The driver is lost when Wine ends it without its report (its own
// failures always write one, with exit status 2), or when Wine gave it no
// console to start the program on: `lost` then says what the terminal showed,
// and the run tells nothing of the program.
struct DriverAttempt {
  DriverRun run;
  std::optional<std::string> lost;
  bool no_console = false;  // lost before the program was started: the folder is as it was
};

DriverAttempt attempt_on_console(const std::filesystem::path& folder, const std::string& script) {
  const ScratchFolder io;
  io.write("script", script);
  const std::filesystem::path driver = console_driver();
  DriverAttempt attempt;
  if (!std::filesystem::exists(driver)) {
    attempt.lost =
        "the console driver is missing: " + driver.string() + " (scripts/build-windows.sh)";
    return attempt;
  }
  std::vector<std::string> command = program_command();
  command.insert(command.end() - 1,
                 {driver.string(), (io / "script").string(), (io / "report").string()});
  PtySession pty(folder, wine_setting(), command);
  const int status = pty.wait_exit(90000);
  DriverRun& run = attempt.run;
  run.terminal = pty.output();
  if (!io.exists("report")) {
    attempt.lost = "the driver wrote no report, exit status " + std::to_string(status) +
                   "; terminal:\n" + run.terminal;
    return attempt;
  }
  std::istringstream report(io.read("report"));
  for (std::string line; std::getline(report, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (line.compare(0, eq, "screen") == 0) {
      run.screen.push_back(line.substr(eq + 1));
    } else if (line.compare(0, eq, "attributes") == 0) {
      run.attributes.push_back(line.substr(eq + 1));
    } else {
      run.values[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  // A driver that found no console ran nothing of the program either.
  if (const auto error = run.values.find("error");
      error != run.values.end() && error->second.starts_with("no console")) {
    attempt.lost = "the driver found " + error->second + "; terminal:\n" + run.terminal;
    attempt.no_console = true;
    return attempt;
  }
  EXPECT_EQ(status, 0) << "the driver failed; terminal:\n" << run.terminal;
  EXPECT_EQ(run.values.count("error"), 0U)
      << run.values["error"]
      << "; Windows error of the last start: " << run.values["start-failure"];
  return attempt;
}

// Runs velk3ris.exe in `folder` under the console driver with `script`.
// A run that Wine gave no console is made again, a few times at most.
DriverRun run_on_console(const std::filesystem::path& folder, const std::string& script) {
  DriverAttempt attempt = attempt_on_console(folder, script);
  for (int tries = 1; tries < 3 && attempt.no_console; ++tries) {
    std::cerr << *attempt.lost << "\n";
    attempt = attempt_on_console(folder, script);
  }
  if (attempt.lost) ADD_FAILURE() << *attempt.lost;
  return std::move(attempt.run);
}

// The script's start: the console as an earlier program left it.
std::string found_console() {
  std::ostringstream s;
  s << std::hex << "input-mode " << kFoundInputMode << "\noutput-mode " << kFoundOutputMode
    << "\nattribute " << kFoundAttribute << "\nstart\n";
  return s.str();
}

// The attribute of each cell of row y of the screen buffer, from the
// driver's runs ("1f*27 2e*53"); none when the report has no such row or
// a run it cannot read.
std::vector<unsigned> row_attributes(const DriverRun& run, unsigned y) {
  std::vector<unsigned> cells;
  if (y >= run.attributes.size()) return cells;
  std::istringstream runs(run.attributes[y]);
  for (std::string text; runs >> text;) {
    const std::size_t star = text.find('*');
    if (star == std::string::npos) return {};
    const unsigned attribute = static_cast<unsigned>(std::stoul(text.substr(0, star), nullptr, 16));
    cells.insert(cells.end(), std::stoul(text.substr(star + 1)), attribute);
  }
  return cells;
}

// The program's lines stay bright white on blue, and from the cursor on, the
// line after the last one and every row below it, to the end of the buffer,
// carry the attribute the console had at the start.
void expect_found_attribute_below_the_last_line(const DriverRun& run) {
  const unsigned y = run.number("cursor-y");
  ASSERT_LT(y, run.attributes.size()) << "no attributes of the cursor's row";
  ASSERT_GT(y, 0U) << "no line of the program above the cursor";
  const std::vector<unsigned> last_line = row_attributes(run, y - 1);
  ASSERT_FALSE(last_line.empty()) << run.attributes[y - 1];
  EXPECT_EQ(last_line.front(), 0x1FU) << "the last line: " << run.attributes[y - 1];
  for (unsigned row = y; row < run.attributes.size(); ++row) {
    const std::vector<unsigned> cells = row_attributes(run, row);
    ASSERT_FALSE(cells.empty()) << "row " << row << ": " << run.attributes[row];
    for (std::size_t x = 0; x < cells.size(); ++x) {
      ASSERT_EQ(cells[x], kFoundAttribute) << "row " << row << " (the cursor's is " << y
                                           << "), column " << x << ": " << run.attributes[row];
    }
  }
}

// While the program waits for a key it runs with the modes it needs, and at
// its end the console is back as found, the cursor on a fresh line, the
// screen below the last line in the attribute found.
void expect_console_taken_and_put_back(const DriverRun& run) {
  const unsigned running_in = run.number("running-input-mode");
  const unsigned running_out = run.number("running-output-mode");
  EXPECT_EQ(running_in & (kProcessedInput | kLineInput | kEchoInput | kVirtualTerminalInput),
            kProcessedInput)
      << std::hex << running_in;
  EXPECT_EQ(running_out & (kProcessedOutput | kWrapAtEol | kDisableNewlineAutoReturn),
            kProcessedOutput | kWrapAtEol)
      << std::hex << running_out;
  EXPECT_EQ(run.number("input-mode"), kFoundInputMode);
  EXPECT_EQ(run.number("output-mode"), kFoundOutputMode);
  EXPECT_EQ(run.number("attribute"), kFoundAttribute);
  EXPECT_EQ(run.number("cursor-x"), 0U) << "the last line is left open";
  expect_found_attribute_below_the_last_line(run);
}

struct KeyCase {
  const char* title;
  std::string at_question;            // events after the question shows
  std::string in_group_1;             // events once group 1 is asked, if the answer is Yes
  std::optional<std::uint16_t> word;  // group 1's word; none: the answer was No
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.title; }

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, EventsBecomeKeys) {
  REQUIRE_WINDOWS_PROGRAM();
  const KeyCase& c = GetParam();
  Board board(kAt29c512, {1});
  std::string script = found_console() + "wait <Y/N>?\nmodes\n" + c.at_question;
  if (c.word) {
    // Groups 2-16 by one event: the key 0 repeated 60 times.
    script += "wait Группа 1 =\n" + c.in_group_1 + "wait Группа 2 =\n" + press('0', 0, 60);
  }
  const DriverRun run = run_on_console(board.folder().path(), script);
  expect_console_taken_and_put_back(run);
  if (c.word) {
    EXPECT_EQ(run.number("exit-code"), 0U) << run.terminal;
    EXPECT_EQ(board.written_word(1, 0), *c.word);
    for (int g = 1; g < 16; ++g) EXPECT_EQ(board.written_word(1, g), 0) << "group " << g + 1;
  } else {
    EXPECT_EQ(run.number("exit-code"), 1U) << run.terminal;
    EXPECT_FALSE(board.folder().exists("G512DS11.bin"));
    bool said_no = false;
    for (const std::string& row : run.screen) said_no |= row.find("=Нет=") != std::string::npos;
    EXPECT_TRUE(said_no) << run.terminal;
  }
  // The answer is never echoed: the question's row ends with its "?" (or
  // the "=Нет=" of a No), and started beside the driver, as from cmd, the
  // program never asks for a key to close its window.
  for (const std::string& row : run.screen) {
    if (row.find("<Y/N>?") != std::string::npos) {
      EXPECT_TRUE(row.ends_with("<Y/N>?") || row.ends_with("=Нет=")) << row;
    }
    EXPECT_EQ(row.find("Нажмите любую клавишу"), std::string::npos) << row;
  }
  EXPECT_TRUE(board.inputs_unchanged());
}

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleKeys,
    ::testing::Values(
        KeyCase{"AltNumpadOnAltReleaseAnswersNo", alt_numpad("226", u'т'), "", std::nullopt},
        KeyCase{"PastedCharacterOnAltReleaseIsAKey", press('y'), alt_numpad("", u'7') + press('\r'),
                0x7000},
        KeyCase{"ReleaseOfAnOrdinaryKeyIsNoSecondKey", press('y'), press('1') + press('\r'),
                0x1000},
        KeyCase{"RepeatCountGivesTheKeyThatOften", press('y'), press('2', 0, 3) + press('\r'),
                0x2220},
        KeyCase{"AltGrGivesItsCharacter", press('y'),
                press('5', kRightAlt | kLeftCtrl) + press('\r'), 0x5000},
        KeyCase{"AltWithACharacterIsSwallowed", press('y'),
                press('7', kLeftAlt) + press('1') + press('\r'), 0x1000},
        KeyCase{"AltWithAnArrowIsSwallowed", key(true, kVkUp, 0, kLeftAlt | kEnhanced) + press('n'),
                "", std::nullopt},
        KeyCase{"SurrogatePairIsOneRefusedKey", surrogate_pair(),
                surrogate_pair() + press('3') + press('\r'), 0x3000}),
    [](const auto& info) { return std::string(info.param.title); });

// Ctrl-C swept over the end of the run, the commit among it: every run ends
// with all three new outputs or with none of them, and leaves no temporary
// and no lock file. (On Windows the stop handler runs on a thread of its
// own while the main one renames; it waits for the renames to be whole.)
TEST(WindowsConsole, CtrlCSweptOverTheEndLeavesAllNewOutputsOrNone) {
  REQUIRE_WINDOWS_PROGRAM();
  const char* const outputs[] = {"G512DS11.bin", "G512DS22.bin", "velk3.bin"};
  // Up to the last key of group 16, then the mark the driver times from.
  const std::string keys = "start\nwait <Y/N>?\n" + press('y') + "wait Группа 1 =\n" +
                           press('0', 0, 63) + "wait Группа 16 = 000\nmark\n" + press('0');
  auto prepared = [&](const Board& board) {
    for (const char* name : outputs) board.folder().write(name, std::string("earlier ") + name);
  };
  unsigned end_ms = 0;
  {
    Board board(kAt29c512, {1});
    prepared(board);
    const DriverRun run = run_on_console(board.folder().path(), keys);
    ASSERT_EQ(run.number("exit-code"), 0U) << run.terminal;
    end_ms = run.number("ms-after-mark");
  }
  const char* runs_text = std::getenv("VELK_WINE_STOP_RUNS");
  const int runs = runs_text != nullptr ? std::atoi(runs_text) : 200;
  int all = 0, none = 0, lost = 0;
  for (int i = 0; i < runs; ++i) {
    const unsigned delay =
        (end_ms + 20) * 5 / 4 * static_cast<unsigned>(i) / static_cast<unsigned>(runs);
    const std::string script = keys + "sleep " + std::to_string(delay) + "\nctrl-c\n";
    // Over hundreds of runs Wine now and then loses the driver itself (no
    // report, nothing known of the program): such a run is made again in a
    // fresh folder, a few times at most, and each loss is said.
    std::optional<Board> board;
    std::map<std::string, std::string> before;
    DriverAttempt attempt;
    for (int tries = 0; tries < 3; ++tries) {
      board.emplace(kAt29c512, std::set<int>{1});
      prepared(*board);
      before = board->folder().snapshot();
      attempt = attempt_on_console(board->folder().path(), script);
      if (!attempt.lost) break;
      ++lost;
      std::cerr << "delay " << delay << ": " << *attempt.lost << "\n";
    }
    ASSERT_FALSE(attempt.lost) << "delay " << delay << ": lost three times";
    const DriverRun& run = attempt.run;
    auto after = board->folder().snapshot();
    for (const auto& [name, entry] : after) {
      EXPECT_FALSE(name.starts_with(".velk3ris")) << name << " left, delay " << delay;
    }
    if (after == before) {
      ++none;
      EXPECT_EQ(run.number("exit-code"), kStopStatus) << "delay " << delay;
      continue;
    }
    ++all;
    const auto [ds1, ds2] = board->expected_new_images({{1, Palette{}}});
    EXPECT_EQ(after["G512DS11.bin"], "file:" + ds1) << "a mixed set, delay " << delay;
    EXPECT_EQ(after["G512DS22.bin"], "file:" + ds2) << "a mixed set, delay " << delay;
    EXPECT_EQ(after["velk3.bin"], "file:" + interleave(ds2, ds1)) << "a mixed set, delay " << delay;
  }
  RecordProperty("runs_with_all_outputs", all);
  RecordProperty("runs_with_none", none);
  RecordProperty("runs_lost_and_made_again", lost);
  // The sweep reached both sides of the end, or it proved nothing.
  EXPECT_GT(all, 0);
  EXPECT_GT(none, 0);
}

struct StopCase {
  const char* title;
  std::string script;  // after the start, up to the stop
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.title; }

class ConsoleStops : public ::testing::TestWithParam<StopCase> {};

// A stop by the console leaves the folder and the console as they were.
TEST_P(ConsoleStops, LeaveTheFolderAndTheConsoleAsFound) {
  REQUIRE_WINDOWS_PROGRAM();
  Board board(kAt29c512, {1});
  const auto before = board.folder().files();
  const DriverRun run = run_on_console(board.folder().path(), found_console() + GetParam().script);
  EXPECT_EQ(run.number("exit-code"), kStopStatus) << run.terminal;
  expect_console_taken_and_put_back(run);
  const auto after = board.folder().files();
  for (const auto& [name, bytes] : after) {
    EXPECT_TRUE(before.count(name) == 1 && before.at(name) == bytes)
        << name << " left or changed (a file the run holds open can be removed on Windows only "
        << "when it was opened with FILE_SHARE_DELETE)";
  }
  EXPECT_EQ(after.size(), before.size()) << "a file is missing";
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleStops,
                         ::testing::Values(
                             // Ctrl-C typed in the middle of group 1, the line open after "1";
                             // found with processed input off, it would be key 3 without the
                             // program's own mode.
                             StopCase{"CtrlCInTheDialogue", "wait <Y/N>?\n" + press('y') +
                                                                "wait Группа 1 =\nmodes\n" +
                                                                press('1') + "wait Группа 1 = 1\n" +
                                                                key(true, 'C', 3, kLeftCtrl)},
                             // The event sent by another program (GenerateConsoleCtrlEvent).
                             StopCase{"CtrlCEventAtTheQuestion", "wait <Y/N>?\nmodes\nctrl-c\n"}),
                         [](const auto& info) { return std::string(info.param.title); });

// --- Redirected input and output ------------------------------------------

// The program with the console's code pages set, its input and output
// redirected to files, as `velk3ris < answers.txt > log.txt` on a console.
struct Redirected {
  Bytes output;
  unsigned exit_code;
};
Redirected run_redirected(const std::filesystem::path& folder, int input_code_page,
                          int output_code_page, const Bytes& input) {
  const ScratchFolder io;
  io.write("stdin", input);
  const DriverRun run = run_on_console(
      folder, "input-code-page " + std::to_string(input_code_page) + "\noutput-code-page " +
                  std::to_string(output_code_page) + "\nstdin " + (io / "stdin").string() +
                  "\nstdout " + (io / "stdout").string() + "\nstart\n");
  return {io.exists("stdout") ? io.read("stdout") : Bytes{}, run.number("exit-code")};
}

struct OutputCase {
  int code_page;
  const char* written_as;  // iconv's name of what must come out
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.code_page; }

class RedirectedOutput : public ::testing::TestWithParam<OutputCase> {};

// Redirected output holds the texts alone, in the console's code page when
// that holds the Russian letters, otherwise in code page 866.
TEST_P(RedirectedOutput, IsInACodePageThatHoldsRussian) {
  REQUIRE_WINDOWS_PROGRAM();
  const ScratchFolder folder;
  const Redirected r =
      run_redirected(folder.path(), GetParam().code_page, GetParam().code_page, "");
  EXPECT_EQ(r.exit_code, 1U);
  EXPECT_EQ(r.output, encode(kBanner + kHelpText, GetParam().written_as));
}

INSTANTIATE_TEST_SUITE_P(CodePages, RedirectedOutput,
                         ::testing::Values(OutputCase{437, "CP866"}, OutputCase{1252, "CP866"},
                                           OutputCase{866, "CP866"}, OutputCase{1251, "CP1251"},
                                           OutputCase{65001, "UTF-8"}),
                         [](const auto& info) { return std::to_string(info.param.code_page); });

struct AnswersCase {
  const char* title;
  Bytes file;                         // the answers file's bytes
  std::optional<std::uint16_t> word;  // group 1's word; none: the answer was No
  int input_code_page = 0;            // the console's; 0: piped in with no console
};
void PrintTo(const AnswersCase& c, std::ostream* os) { *os << c.title; }

Bytes utf16le(const std::u16string& text) {
  Bytes bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

const std::string kZeroGroups(60, '0');  // groups 2-16

// The answer y, spaces (refused keys), then `head` and `tail`: the last byte
// of `head` is the last one of the program's first 256-byte read.
Bytes split_by_first_read(const Bytes& head, const Bytes& tail) {
  return "y" + Bytes(255 - head.size(), ' ') + head + tail;
}

class AnswersFiles : public ::testing::TestWithParam<AnswersCase> {};

// Answers files as Windows tools write them, piped in with no console
// (code page 866 then) or from a file on a console with its input code page:
// a byte-order mark says the encoding and is no key; without one, UTF-8 is
// told from the code page by the first character that is not ASCII.
TEST_P(AnswersFiles, EveryCharacterIsOneKey) {
  REQUIRE_WINDOWS_PROGRAM();
  const AnswersCase& c = GetParam();
  Board board(kAt29c512, {1});
  int status = 0;
  std::string output;
  if (c.input_code_page == 0) {
    const RunResult r =
        run_command(program_command(), board.folder().path(), {.input = c.file}, false);
    status = r.status;
    output = from_cp866(r.output);
  } else {
    const Redirected r = run_redirected(board.folder().path(), c.input_code_page, 866, c.file);
    status = static_cast<int>(r.exit_code);
    output = from_cp866(r.output);
  }
  if (c.word) {
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(board.written_word(1, 0), *c.word);
  } else {
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("=Нет="), std::string::npos) << output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, AnswersFiles,
    ::testing::Values(
        AnswersCase{"Utf8WithBom", "\xEF\xBB\xBFт", std::nullopt},
        AnswersCase{"Utf16LeAnswersNo", utf16le(u"т"), std::nullopt},
        // ж is U+0436: read byte by byte its 36 would be the digit 6.
        AnswersCase{"Utf16LeDialogue", utf16le(u"yж1234" + std::u16string(60, u'0')), 0x1234},
        // Lines ended by CR LF (Notepad, Windows PowerShell 5.1's pipes): one
        // line end, no key; as two keys the CR would end group 1 with zeros.
        AnswersCase{"Utf8WithBomCrLf", "\xEF\xBB\xBFy\r\n1234\r\n" + kZeroGroups, 0x1234},
        AnswersCase{"Utf16LeCrLf", utf16le(u"y\r\n1234\r\n" + std::u16string(60, u'0') + u"\r\n"),
                    0x1234},
        AnswersCase{"Utf16LeLoneCrIsEnter", utf16le(u"y\r1" + std::u16string(59, u'0')), 0x0000},
        // UTF-8 without a mark (the source is UTF-8: т is D1 82). Read as
        // code page bytes, D1 would be a key that is not No: the answer Yes.
        AnswersCase{"Utf8TeAnswersNoWithNoConsole", "т\r\n", std::nullopt},
        AnswersCase{"Utf8TeAnswersNoOnA866Console", "т", std::nullopt, 866},
        AnswersCase{"Utf8TeAnswersNoInCodePage1251", "т", std::nullopt, 1251},
        // № is E2 84 96, and E2 alone is т in code page 866: No.
        AnswersCase{"Utf8NumeroAnswersYesOnA866Console", "№1234" + kZeroGroups, 0x1234, 866},
        // т's 82 and the a after it are Ｂ in code page 932: the a would be lost.
        AnswersCase{"Utf8DialogueInCodePage932", "yтa234" + kZeroGroups, 0xA234, 932},
        // The first character that is not ASCII split between two reads
        // (т, then №): its first byte, or its first two, end the first read.
        AnswersCase{"Utf8SplitAfterItsFirstByte",
                    split_by_first_read("\xD1", Bytes("\x82") + "a234" + kZeroGroups), 0xA234, 932},
        AnswersCase{"Utf8SplitAfterItsSecondByte",
                    split_by_first_read("\xE2\x84", Bytes("\x96") + "a234" + kZeroGroups), 0xA234,
                    932},
        // Code page text: т is E2 in code page 866 and F2 in 1251, each the
        // start of a UTF-8 sequence that the end of the input or a CR cuts.
        AnswersCase{"CodePage866TeAtTheEnd", "\xE2", std::nullopt},
        AnswersCase{"CodePage866TeCrLf", "\xE2\r\n", std::nullopt, 866},
        AnswersCase{"CodePage1251TeAtTheEnd", "\xF2", std::nullopt, 1251},
        AnswersCase{"CodePage1251TeCrLf", "\xF2\r\n", std::nullopt, 1251},
        // Code page 932 text that starts like UTF-8 but is none: ﾁＢ, 烙Ｂ
        // and 恝Ｂ (恝 in NEC's selection of IBM's extensions). C1 is an
        // overlong lead byte, E0 80 an overlong form, ED A0 a surrogate. Read
        // as UTF-8 the a of the Ｂ after them would be a key.
        AnswersCase{"CodePage932OverlongLead", Bytes("y\xC1\x82") + "a1234" + kZeroGroups, 0x1234,
                    932},
        AnswersCase{"CodePage932OverlongForm", Bytes("y\xE0\x80\x82") + "a1234" + kZeroGroups,
                    0x1234, 932},
        AnswersCase{"CodePage932Surrogate", Bytes("y\xED\xA0\x82") + "a1234" + kZeroGroups, 0x1234,
                    932}),
    [](const auto& info) { return std::string(info.param.title); });

// A double-byte code page: Ｂ is 82 61 in code page 932, and its second byte
// alone would be the digit a. 200 of them put one across the program's
// 256-byte reads.
TEST(AnswersFiles, DoubleByteCodePageKeepsCharactersWhole) {
  REQUIRE_WINDOWS_PROGRAM();
  Board board(kAt29c512, {1});
  std::string text = "y";
  for (int i = 0; i < 200; ++i) text += "Ｂ";
  text += "1234" + kZeroGroups;
  const Redirected r = run_redirected(board.folder().path(), 932, 866, encode(text, "CP932"));
  EXPECT_EQ(r.exit_code, 0U) << from_cp866(r.output);
  EXPECT_EQ(board.written_word(1, 0), 0x1234);
}

// CR LF is one line end in every input code page, through both ways the
// bytes are decoded: code page 866 byte for byte, and the system's
// conversion for the others. The first line end's CR is the last byte of the
// program's first 256-byte read, its LF the first of the next.
TEST(AnswersFiles, CrLfIsOneLineEndInEveryInputCodePage) {
  REQUIRE_WINDOWS_PROGRAM();
  const struct {
    int code_page;
    const char* iconv_name;
  } code_pages[] = {{866, "CP866"}, {65001, "UTF-8"}, {1251, "CP1251"}, {932, "CP932"}};
  for (const auto& cp : code_pages) {
    SCOPED_TRACE(cp.code_page);
    Board board(kAt29c512, {1});
    std::string first_line = "yж";  // ж: a refused key, of one or two bytes
    while (encode(first_line + "\r", cp.iconv_name).size() < 256) first_line += ' ';
    ASSERT_EQ(encode(first_line + "\r", cp.iconv_name).size(), 256U);
    std::string text = first_line + "\r\n";
    const std::string keys = keys_of(palette_of(1));
    for (int g = 0; g < 16; ++g) text += keys.substr(g * 4, 4) + "\r\n";
    const Redirected r =
        run_redirected(board.folder().path(), cp.code_page, 866, encode(text, cp.iconv_name));
    EXPECT_EQ(r.exit_code, 0U) << from_cp866(r.output);
    for (int g = 0; g < 16; ++g) {
      EXPECT_EQ(board.written_word(1, g), palette_of(1)[g]) << "group " << g + 1;
    }
  }
}

}  // namespace
}  // namespace velk::test
