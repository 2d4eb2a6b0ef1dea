// SPDX-License-Identifier: GPL-3.0-or-later
// Running the built program in a scratch folder, for end-to-end tests.
#ifndef VELK_TESTS_SUPPORT_PROGRAM_RUN_H_
#define VELK_TESTS_SUPPORT_PROGRAM_RUN_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/board_files.h"  // chip_image

namespace velk::test {

using Bytes = std::string;

// A fresh, empty folder that is removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const Bytes& bytes) const;
  Bytes read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Every regular file in the folder with its contents.
  std::map<std::string, Bytes> files() const;

  // Every entry of the folder and its subfolders, by relative path: a
  // regular file as "file:" and its bytes, a link as "link:" and its
  // target, a folder as "dir", anything else as "other". Two snapshots are
  // equal only if the folder holds exactly the same things.
  std::map<std::string, std::string> snapshot() const;

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int status = -1;     // exit status, or 128 + signal number
  Bytes output;        // everything written to standard output
  Bytes error_output;  // everything written to standard error
  // At least the program's peak resident memory: the kernel counts the
  // pages of the test process it was forked from as well.
  long peak_memory_kib = 0;
};

struct RunOptions {
  Bytes input = {};  // standard input, from a file
  // Extra environment (the locale variables of the test's own environment
  // are removed first, so a run sees no locale unless one is given here).
  std::vector<std::pair<std::string, std::string>> environment = {};
  std::vector<std::string> arguments = {};
  int timeout_seconds = 60;
};

// The environment of a program under test: this process's, without its
// locale variables, with `extra` set (replacing any of the same name).
std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra);

// The command line that starts velk3ris with `arguments`: the program built
// here, or VELK3RIS_PROGRAM when it is set (the Windows build, say), under
// VELK_PROGRAM_WRAPPER when that is set ("valgrind --error-exitcode=99",
// "wine").
std::vector<std::string> program_command(const std::vector<std::string>& arguments = {});

// The command line that starts velk3img with `arguments`: the program built
// here (`built`), or VELK3IMG_PROGRAM under VELK_PROGRAM_WRAPPER when that
// is set ("wine" and the Windows build). The one built here runs as it is,
// under valgrind too: the valgrind run is for velk3ris.
std::vector<std::string> velk3img_command(const std::string& built,
                                          const std::vector<std::string>& arguments);

// Whether VELK3IMG_PROGRAM names a velk3img other than the one built here,
// and whether that is the Windows program (which joins a folder and a name
// with a backslash).
bool velk3img_given();
bool velk3img_is_windows();

// Runs the built velk3ris in `folder` and waits for it.
RunResult run_velk3ris(const std::filesystem::path& folder, const RunOptions& options = {});

// Runs `command` (the program first) in `folder` and waits for it; with
// `cp866`, the input is converted to code page 866 and both outputs back.
// options.arguments is not used here.
RunResult run_command(const std::vector<std::string>& command, const std::filesystem::path& folder,
                      const RunOptions& options = {}, bool cp866 = false);

// The environment of the locale `language` (ru_RU, en_US, uk_UA) in the
// character set `charmap` (IBM866, KOI8-R, CP1251, ISO-8859-1: a name
// localedef takes), built once per test process with localedef, from
// Debian's package locales, into a private folder shared by every locale
// built. Throws std::runtime_error when localedef cannot build it.
std::vector<std::pair<std::string, std::string>> built_locale(
    const std::string& charmap, const std::string& language = "ru_RU");

// The environment of a Russian locale in code page 866: built_locale("IBM866").
std::vector<std::pair<std::string, std::string>> cp866_locale();

// UTF-8 text in code page 866, by the C library's converter; a character
// the code page lacks becomes `replacement` (or is an error when it is 0).
Bytes to_cp866(const std::string& utf8, char replacement = 0);
// UTF-8 text in another encoding (an iconv name: "UTF-16LE", "CP932",
// "KOI8-R"); a character the encoding lacks becomes `replacement` (or is an
// error when it is 0).
Bytes encode(const std::string& utf8, const char* encoding, char replacement = 0);
Bytes from_cp866(const Bytes& cp866);

// Whether the program under test reads and writes code page 866 whatever
// the locale (VELK_PROGRAM_CHARSET=cp866: the Windows build with redirected
// input and output). Then run_velk3ris converts its input from UTF-8 and its
// output back to UTF-8, so that the same expectations hold.
bool program_speaks_cp866();

// The emulator image of a chip pair: DS2 byte, then DS1 byte, per pair.
Bytes interleave(const Bytes& ds2, const Bytes& ds1);

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_PROGRAM_RUN_H_
