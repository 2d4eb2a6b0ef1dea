// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's run of velk3ris (scripts/demo-session.sh), as ./demo.sh starts
// it after the build, in a scratch build folder holding the programs built
// here and a copy of the demo folder: on a terminal, the groups typed by
// the demo through a pipe, or typed by the user with the list kept beside
// velk3ris by tmux (in a tmux session of its own, or in a pane split off
// the tmux the user is in); without a terminal, velk3ris reading its keys
// from standard input. A run that finishes leaves the chip images and
// velk3.bin of a scripted run with the same keys, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/texts.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

const std::string kSessionScript = std::string(VELK_SOURCE_DIR) + "/scripts/demo-session.sh";
const std::string kTypeKeysScript = std::string(VELK_SOURCE_DIR) + "/scripts/demo-type-keys.sh";
const std::string kChoice = "Type 1 or 2, then Enter [1]: ";
const std::string kQuestion = "Произвести замену рисунков <Y/N>? ";
const std::string kScreenSetUp = "\x1b[0;1;37;44m\x1b[2J\x1b[H";
const std::vector<std::string> kOutputNames = {"G010DS11.bin", "G010DS22.bin", "velk3.bin"};

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The 16 groups of the demo's ris1.palette, in the order velk3ris asks.
std::vector<std::string> demo_groups() {
  std::vector<std::string> groups;
  std::istringstream lines(read_text(fs::path(VELK_DEMO_DIR) / "ris1.palette"));
  for (std::string line; std::getline(lines, line);) groups.push_back(line);
  if (groups.size() != 16) throw std::runtime_error("the demo's ris1.palette is not 16 groups");
  return groups;
}

// The keys a typist gives: the answer y, then the four characters of each
// group, no line end anywhere.
std::string typed_keys() {
  std::string keys = "y";
  for (const std::string& group : demo_groups()) keys += group;
  return keys;
}

// The outputs of a run that a folder holds, by name.
std::map<std::string, Bytes> run_outputs(const fs::path& folder) {
  std::map<std::string, Bytes> outputs;
  for (const std::string& name : kOutputNames) {
    if (fs::exists(folder / name)) outputs[name] = read_text(folder / name);
  }
  return outputs;
}

// The outputs of `velk3img keys | velk3ris` in a fresh copy of the demo folder.
std::map<std::string, Bytes> scripted_outputs() {
  ScratchFolder folder;
  fs::copy(VELK_DEMO_DIR, folder.path(), fs::copy_options::recursive);
  const RunResult keys = run_command({VELK3IMG_PATH, "keys"}, folder.path());
  EXPECT_EQ(keys.status, 0) << keys.error_output;
  const RunResult run = run_velk3ris(folder.path(), {.input = keys.output});
  EXPECT_EQ(run.status, 0) << run.output;
  std::map<std::string, Bytes> outputs = run_outputs(folder.path());
  EXPECT_EQ(outputs.size(), kOutputNames.size()) << "the scripted run wrote no chip images";
  return outputs;
}

bool on_path(const std::string& program) {
  const RunResult r = run_command({"sh", "-c", "command -v " + program}, fs::current_path());
  return r.status == 0;
}

// A build folder as ./demo.sh leaves it: velk3ris, velk3img and the demo
// folder. The session makes demo-run in it.
class DemoBuild {
 public:
  DemoBuild() {
    fs::create_symlink(VELK3RIS_PATH, build_ / "velk3ris");
    fs::create_symlink(VELK3IMG_PATH, build_ / "velk3img");
    fs::copy(VELK_DEMO_DIR, build_ / "demo", fs::copy_options::recursive);
  }
  const fs::path& path() const { return build_.path(); }
  fs::path run_folder() const { return build_ / "demo-run"; }
  std::vector<std::string> session() const { return {"bash", kSessionScript, path().string()}; }
  // A terminal's environment: a UTF-8 locale, keys typed at once by the
  // demo, and a tmux of the test's own, the test not being inside one.
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"LC_ALL", "C.UTF-8"},
            {"VELK_DEMO_KEY_DELAY", "0"},
            {"TMUX", ""},
            {"TMUX_TMPDIR", tmux_.path().string()}};
  }

 private:
  ScratchFolder build_;
  ScratchFolder tmux_;
};

// The rows of the list kept beside velk3ris: the groups numbered, eight a row.
std::vector<std::string> list_rows() {
  const std::vector<std::string> groups = demo_groups();
  std::vector<std::string> rows(2);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::string number = (i < 9 ? " " : "") + std::to_string(i + 1);
    rows[i / 8] += (i % 8 == 0 ? "  " : "   ") + number + " " + groups[i];
  }
  return rows;
}

TEST(DemoSession, TheDemoTypesTheKeysThroughAPipeAndVelk3risKeepsItsScreen) {
  // velk3ris's screen when the same keys come through a pipe at once.
  ScratchFolder alone;
  fs::copy(VELK_DEMO_DIR, alone.path(), fs::copy_options::recursive);
  PtySession reference(
      alone.path(), {{"LC_ALL", "C.UTF-8"}},
      {"sh", "-c", "printf %s \"$1\" | \"$2\"", "sh", typed_keys(), VELK3RIS_PATH});
  ASSERT_EQ(reference.wait_exit(30000), 0) << reference.output();
  ASSERT_TRUE(reference.output().starts_with(kScreenSetUp + kBanner)) << reference.output();
  ASSERT_NE(reference.output().find(kFinalLine), std::string::npos) << reference.output();

  DemoBuild build;
  PtySession pty(build.path(), build.environment(), build.session());
  ASSERT_TRUE(pty.wait_for(kChoice)) << pty.output();
  pty.send("2\r");
  ASSERT_EQ(pty.wait_exit(30000), 0) << pty.output();
  // After the choice, velk3ris's own screen and nothing else, to the end
  // of its final summary.
  EXPECT_EQ(pty.output_since_wait(), "2\n" + reference.output());
  EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
  EXPECT_EQ(run_outputs(build.run_folder()), scripted_outputs());
}

// What the user types at velk3ris's question, and how the run ends.
struct Answer {
  const char* what;
  std::string keys;
  int status;
  bool written;  // the chip images and velk3.bin of the scripted run
};

std::vector<Answer> answers() {
  return {{"the groups typed", typed_keys(), 0, true}, {"the answer No", "n", 1, false}};
}

// Whether `text` is anywhere in the output, waiting up to ten seconds: tmux
// draws its two panes in no fixed order.
bool shown(PtySession& pty, const std::string& text) {
  for (int waited = 0; pty.output().find(text) == std::string::npos; waited += 50) {
    if (waited >= 10000) return false;
    pty.drain(50);
  }
  return true;
}

// Chooses to type the groups, finds the list on the screen and types `answer`.
void type_beside_the_list(PtySession& pty, const Answer& answer) {
  ASSERT_TRUE(pty.wait_for(kChoice)) << pty.output();
  pty.send("1\r");
  ASSERT_TRUE(shown(pty, kQuestion)) << pty.output();
  EXPECT_TRUE(shown(pty, "answer y, then type these groups")) << pty.output();
  for (const std::string& row : list_rows()) {
    EXPECT_TRUE(shown(pty, row)) << "no row\n" << row << "\nin\n" << pty.output();
  }
  pty.send(answer.keys);
}

void expect_outputs(const DemoBuild& build, const Answer& answer) {
  if (answer.written) {
    EXPECT_EQ(run_outputs(build.run_folder()), scripted_outputs());
  } else {
    EXPECT_TRUE(run_outputs(build.run_folder()).empty());
  }
}

TEST(DemoSession, TheListStaysBesideVelk3risInATmuxSessionOfItsOwn) {
  if (!on_path("tmux")) GTEST_SKIP() << "tmux is not installed";
  for (const Answer& answer : answers()) {
    SCOPED_TRACE(answer.what);
    DemoBuild build;
    PtySession pty(build.path(), build.environment(), build.session());
    type_beside_the_list(pty, answer);
    ASSERT_EQ(pty.wait_exit(30000), answer.status) << pty.output();
    // Once tmux has given the terminal back, velk3ris's last screen is there.
    const std::string out = pty.output();
    const std::size_t back = out.rfind("\x1b[?1049l");
    ASSERT_NE(back, std::string::npos) << "tmux took no screen of its own";
    EXPECT_NE(out.find(kFinalLine, back), std::string::npos) << out.substr(back);
    EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
    expect_outputs(build, answer);
  }
}

TEST(DemoSession, InsideTmuxTheListTakesAPaneThatClosesWithVelk3ris) {
  if (!on_path("tmux")) GTEST_SKIP() << "tmux is not installed";
  for (const Answer& answer : answers()) {
    SCOPED_TRACE(answer.what);
    DemoBuild build;
    // The user's tmux, with one window: the session, then what it left.
    const std::string shell_command = "bash '" + kSessionScript + "' '" + build.path().string() +
                                      "'; echo $? >status; tmux list-panes | wc -l >panes";
    PtySession pty(build.path(), build.environment(),
                   {"tmux", "-f", "/dev/null", "new-session", shell_command});
    type_beside_the_list(pty, answer);
    ASSERT_EQ(pty.wait_exit(30000), 0) << pty.output();
    EXPECT_EQ(read_text(build.path() / "status"), std::to_string(answer.status) + "\n");
    EXPECT_EQ(read_text(build.path() / "panes"), "1\n") << "the list's pane is left open";
    expect_outputs(build, answer);
  }
}

TEST(DemoSession, WhenTheDemoHasNoKeysVelk3risStopsAndItsStatusIsTheSession) {
  DemoBuild build;
  {
    std::ofstream palette(build.path() / "demo" / "ris1.palette", std::ios::binary);
    palette << "0000\nzzzz\n";
  }
  PtySession pty(build.path(), build.environment(), build.session());
  ASSERT_TRUE(pty.wait_for(kChoice)) << pty.output();
  pty.send("2\r");
  EXPECT_EQ(pty.wait_exit(30000), 1) << pty.output();
  EXPECT_NE(pty.output().find("not a palette file"), std::string::npos) << pty.output();
  EXPECT_TRUE(run_outputs(build.run_folder()).empty());
  EXPECT_TRUE(same_settings(pty.settings(), pty.settings_before()));
}

TEST(DemoSession, WithoutATerminalVelk3risReadsStandardInput) {
  std::string groups;
  for (const std::string& group : demo_groups()) groups += group + " ";
  struct Case {
    const char* what;
    Bytes input;
    int status;
    bool written;
  };
  const Case cases[] = {
      {"no input: velk3ris stops at its question", "", 1, false},
      {"the keys of velk3img", "y" + read_text(fs::path(VELK_DEMO_DIR) / "ris1.palette"), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoBuild build;
    const RunResult r = run_command(build.session(), build.path(), {.input = c.input});
    EXPECT_EQ(r.status, c.status) << r.output << r.error_output;
    const std::string instructions =
        "Demo folder: " + build.run_folder().string() +
        "\nAnswer the question with y, then type these 16 groups (from ris1.palette),\n"
        "one after another:\n  " +
        groups + "\nPress Enter to start velk3ris there.\n";
    EXPECT_TRUE(r.output.starts_with(instructions + kBanner)) << r.output;
    if (c.written) {
      EXPECT_EQ(run_outputs(build.run_folder()), scripted_outputs());
    } else {
      EXPECT_TRUE(run_outputs(build.run_folder()).empty());
    }
  }
}

TEST(DemoSession, TheDemoTypesTheKeysOfATypist) {
  const RunResult typed =
      run_command({"bash", kTypeKeysScript, VELK3IMG_PATH, VELK_DEMO_DIR}, fs::current_path(),
                  {.environment = {{"VELK_DEMO_KEY_DELAY", "0"}}});
  EXPECT_EQ(typed.status, 0) << typed.error_output;
  EXPECT_EQ(typed.output, typed_keys());

  const RunResult refused =
      run_command({"bash", kTypeKeysScript, VELK3IMG_PATH, VELK_DEMO_DIR}, fs::current_path(),
                  {.environment = {{"VELK_DEMO_KEY_DELAY", "fast"}}});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.output, "");
  EXPECT_NE(refused.error_output.find("VELK_DEMO_KEY_DELAY takes seconds"), std::string::npos)
      << refused.error_output;
}

}  // namespace
}  // namespace velk::test
