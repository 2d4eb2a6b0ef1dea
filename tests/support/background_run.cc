// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/background_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "support/program_run.h"

namespace velk::test {

// The child gets the read end of one pipe as standard input and the write end of the other as
// standard output; standard error stays the test's own.
BackgroundRun::BackgroundRun(const std::filesystem::path& folder,
                             const std::vector<std::string>& prefix,
                             const std::vector<std::string>& command) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> argv_strings = prefix;
  const std::vector<std::string> program = command.empty() ? program_command() : command;
  argv_strings.insert(argv_strings.end(), program.begin(), program.end());
  const std::vector<std::string> environment = child_environment({});
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  // The child must drop its copies of the parent's ends too: while it held in[1] itself,
  // close_input() could never give it an end of input.
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[0]);
    ::close(in[1]);
    ::close(out[0]);
    ::close(out[1]);
    // A folder that can't be entered ends the child with 127, as a failed exec does, so
    // wait_exit() reports both alike.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv, envp;
    for (const std::string& a : argv_strings) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  to_child_ = in[1];
  from_child_ = out[0];
}

BackgroundRun::~BackgroundRun() {
  // A negative status_ means the child has not been reaped, so pid_ still belongs to it; after
  // reaping, the number could name another process.
  if (status_ < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    (void)wait_exit();
  }
  if (to_child_ >= 0) ::close(to_child_);
  if (from_child_ >= 0) ::close(from_child_);
}

void BackgroundRun::send(const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    const ssize_t n = ::write(to_child_, keys.data() + done, keys.size() - done);
    if (n <= 0) return;  // the program has gone
    done += static_cast<std::size_t>(n);
  }
}

void BackgroundRun::close_input() {
  if (to_child_ >= 0) ::close(to_child_);
  to_child_ = -1;
}

int BackgroundRun::read_some(int timeout_ms) {
  // With the output closed, sleeping keeps the polling in wait_exit() from spinning, and 0 rather
  // than -1 keeps it going.
  if (from_child_ < 0) {
    ::usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return 0;
  }
  pollfd fd{from_child_, POLLIN, 0};
  if (::poll(&fd, 1, timeout_ms) <= 0) return 0;  // nothing yet
  char buffer[4096];
  const ssize_t n = ::read(from_child_, buffer, sizeof buffer);
  if (n <= 0) return -1;
  output_.append(buffer, static_cast<std::size_t>(n));
  return 1;
}

void BackgroundRun::close_output() {
  if (from_child_ >= 0) ::close(from_child_);
  from_child_ = -1;
}

bool BackgroundRun::wait_for(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (output_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline || read_some(100) < 0) {
      return output_.find(text) != std::string::npos;
    }
  }
  return true;
}

// Reads while it waits, since a child blocked on a full pipe would never exit.
int BackgroundRun::wait_exit() {
  if (status_ >= 0) return status_;
  while (read_some(from_child_ < 0 ? 10 : 100) >= 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // What the child wrote just before its end may still be in the pipe; this takes it into
      // output_ without waiting.
      while (read_some(0) > 0) {
      }
      // SIGINT, number 2, gives 130; a plain exit with 3 gives 3.
      status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      return status_;
    }
  }
  // The output can end before the process does, so this wait blocks.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return status_;
}

void BackgroundRun::signal(int sig) { ::kill(pid_, sig); }

}  // namespace velk::test
