// SPDX-License-Identifier: GPL-3.0-or-later
// The built program on a real pseudo-terminal, for the tests of what a
// terminal user sees and types.
#ifndef VELK_TESTS_SUPPORT_PTY_SESSION_H_
#define VELK_TESTS_SUPPORT_PTY_SESSION_H_

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velk::test {

class PtySession {
 public:
  // Starts velk3ris in `folder` with its standard input, output and error
  // on the slave side of a new pseudo-terminal in the usual cooked mode; or
  // `command` (the program first) when one is given; the terminal is 24
  // lines of `columns`.
  explicit PtySession(const std::filesystem::path& folder,
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      const std::vector<std::string>& command = {}, unsigned short columns = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes, as a terminal would send them.
  void send(const std::string& bytes);
  // Reads until `text` has appeared in the output (after what an earlier
  // wait already found); false if it did not within the time limit.
  bool wait_for(const std::string& text, int timeout_ms = 10000);
  // Reads whatever arrives within `ms` milliseconds.
  void drain(int ms);
  // Everything the program wrote, with the terminal's CR LF turned back into LF.
  std::string output() const;
  // Everything the program wrote, as the terminal received it.
  const std::string& raw_output() const { return raw_; }
  // The output after the last text that wait_for() found.
  std::string output_since_wait() const;

  // What is left unread in the terminal's input, taken without waiting: once
  // the program has ended, what the shell would read next as its command.
  std::string unread_input();

  // The terminal's settings now.
  termios settings() const;
  // The settings the terminal had before the program started.
  const termios& settings_before() const { return before_; }

  // Sends a signal to the program.
  void signal(int sig);
  // Whether the program is stopped (by Ctrl-Z), waiting up to timeout_ms.
  bool program_stopped(int timeout_ms = 5000) const;
  // Waits for the program to end: its exit status, or 128 + the signal.
  int wait_exit(int timeout_ms = 10000);
  pid_t program_pid() const { return program_pid_; }

 private:
  bool read_some(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;          // the session leader, which reports the program's end
  pid_t program_pid_ = -1;  // the program, the terminal's foreground job
  bool exited_ = false;
  int status_ = -1;
  termios before_{};
  std::string raw_;
  std::size_t seen_ = 0;
};

// Whether two terminal settings agree in everything a program may change.
bool same_settings(const termios& a, const termios& b);

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_PTY_SESSION_H_
