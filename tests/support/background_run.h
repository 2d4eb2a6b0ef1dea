// SPDX-License-Identifier: GPL-3.0-or-later
// The built velk3ris started in a scratch folder and left running, its
// standard input and output on pipes the test holds: keys can be sent bit
// by bit, the output waited for, and signals sent at chosen moments.
#ifndef VELK_TESTS_SUPPORT_BACKGROUND_RUN_H_
#define VELK_TESTS_SUPPORT_BACKGROUND_RUN_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velk::test {

class BackgroundRun {
 public:
  // Starts `command` (program_command() when empty) in `folder`; `prefix`
  // goes before it (a wrapper such as "unshare --pid --fork").
  explicit BackgroundRun(const std::filesystem::path& folder,
                         const std::vector<std::string>& prefix = {},
                         const std::vector<std::string>& command = {});
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  void send(const std::string& keys);
  // Ends the standard input.
  void close_input();
  // Stops reading the output: the program's next write meets a closed pipe.
  void close_output();
  // Reads the output until it holds `text`; false if the program ended
  // first or 60 seconds went by.
  bool wait_for(const std::string& text);
  // Waits for the end; the exit status, or 128 + the signal's number.
  int wait_exit();
  void signal(int sig);
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

 private:
  // -1 at the end of the output, 0 when nothing came in time, 1 when some did.
  int read_some(int timeout_ms);

  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string output_;
  int status_ = -1;
};

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_BACKGROUND_RUN_H_
