// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/program_run.h"

// Runs a program on a new pseudo-terminal and lets a test type to it, read what it prints and
// learn how it ends. The constructor forks a session leader, which forks the program as its
// foreground job and passes the job's process id back through a pipe. Output gathers in raw_
// whenever read_some() runs, and wait_for(), drain() and wait_exit() all read through it. output()
// derives the text from raw_, and seen_ marks how far into that text the waits have got.
extern char** environ;

namespace velk::test {

PtySession::PtySession(const std::filesystem::path& folder,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       const std::vector<std::string>& program, unsigned short columns) {
  termios mode{};
  cfmakeraw(&mode);  // then the usual cooked settings of a login terminal
  mode.c_iflag = ICRNL | IXON | IUTF8;
  // ONLCR makes the kernel send each LF as CR LF, which output() undoes.
  mode.c_oflag = OPOST | ONLCR;
  mode.c_cflag = CS8 | CREAD;
  mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  // With ISIG set, sending the byte 3 makes the kernel raise SIGINT in the foreground process
  // group, and 26 raises SIGTSTP.
  mode.c_cc[VINTR] = 3;
  mode.c_cc[VQUIT] = 28;
  mode.c_cc[VERASE] = 127;
  mode.c_cc[VKILL] = 21;
  mode.c_cc[VEOF] = 4;
  mode.c_cc[VSUSP] = 26;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  cfsetispeed(&mode, B38400);
  cfsetospeed(&mode, B38400);
  winsize size{24, columns, 0, 0};
  if (openpty(&master_, &slave_, nullptr, &mode, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Read back from the kernel before any child exists, so that a later settings() can be compared
  // with what the terminal really held.
  tcgetattr(slave_, &before_);

  std::vector<std::pair<std::string, std::string>> extra = {{"TERM", "xterm"}};
  extra.insert(extra.end(), environment.begin(), environment.end());
  std::vector<std::string> env_strings = child_environment(extra);
  std::vector<char*> envp;
  // envp and argv point into env_strings and command, so neither vector may change before the
  // exec.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> command = program.empty() ? program_command() : program;
  std::vector<char*> argv;
  for (auto& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  // Like a login shell with job control: a session leader owns the
  // terminal and starts the program as the foreground job in a process group
  // of its own, so that Ctrl-Z can stop it (the kernel does not stop a
  // process group without such a parent on a terminal stop signal).
  int pid_pipe[2];
  if (::pipe(pid_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(master_);
    ::close(pid_pipe[0]);
    // Starts a new session with the slave as controlling terminal and as descriptors 0, 1 and 2;
    // tcsetpgrp() below relies on that.
    if (login_tty(slave_) != 0) ::_exit(126);
    const pid_t job = fork();
    if (job == 0) {
      ::close(pid_pipe[1]);
      // Both the job and the leader set the group, so it exists whichever of them runs first. The
      // new group is still in the background when it calls tcsetpgrp(), which would raise SIGTTOU
      // and stop it, hence the signal is ignored for that call. The default comes back before the
      // exec, because an ignored signal stays ignored across it.
      setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      ::signal(SIGTTOU, SIG_DFL);
      // A relative program path containing a slash is resolved after this, from the folder. The
      // codes 126 and 127 reach the test through wait_exit().
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execvpe(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    // Done before the process id is written, so the group is in place when the constructor
    // returns.
    setpgid(job, job);
    (void)!::write(pid_pipe[1], &job, sizeof job);
    ::close(pid_pipe[1]);
    int wstatus = 0;
    // Without WUNTRACED this returns only when the job ends; a job stopped by Ctrl-Z keeps the
    // leader waiting.
    while (waitpid(job, &wstatus, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus));
  }
  ::close(pid_pipe[1]);
  // If login_tty() fails, the leader exits without writing. The read then meets end of file
  // instead of blocking, because the write end is closed here too.
  if (::read(pid_pipe[0], &program_pid_, sizeof program_pid_) != sizeof program_pid_) {
    throw std::runtime_error("the program did not start");
  }
  ::close(pid_pipe[0]);
  // The slave stays open here too, so the settings can be read after the end.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (!exited_ && pid_ > 0) {
    // Only the leader is killed directly; when a session leader dies, the kernel sends SIGHUP to
    // the terminal's foreground group.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtySession::send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      // The master does not block, so a full input queue makes the write fail; the rest is tried
      // again a little later.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

// Makes one read of at most 4096 bytes, and returns false when nothing came in time. The callers
// go by the clock or the output, not by this result.
bool PtySession::read_some(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  raw_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtySession::wait_for(const std::string& text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const std::string out = output();
    // seen_ counts in the text of output(), not in raw_. With "ab? ab?" the first wait for "ab?"
    // leaves seen_ at 3, and the second finds the text at 4. The search comes before the read, so
    // text already received is found at once.
    const std::size_t at = out.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    read_some(static_cast<int>(std::min<long>(left.count(), 50)));
  }
}

void PtySession::drain(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) read_some(10);
}

std::string PtySession::output() const {
  std::string out;
  out.reserve(raw_.size());
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    // Only a CR directly before an LF goes: "a\r\nb\rc" becomes "a\nb\rc".
    if (raw_[i] == '\r' && i + 1 < raw_.size() && raw_[i + 1] == '\n') continue;
    out += raw_[i];
  }
  return out;
}

std::string PtySession::output_since_wait() const { return output().substr(seen_); }

std::string PtySession::unread_input() {
  const int flags = fcntl(slave_, F_GETFL);
  // The flag belongs to the open file description, which the program's standard streams share, so
  // it is put back below.
  fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
  std::string unread;
  char buffer[4096];
  // In the cooked mode a read takes one line at a time.
  for (ssize_t n; (n = ::read(slave_, buffer, sizeof buffer)) > 0;) {
    unread.append(buffer, static_cast<std::size_t>(n));
  }
  fcntl(slave_, F_SETFL, flags);
  return unread;
}

termios PtySession::settings() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

// Goes to the program alone, not to the leader or the whole group. This name hides the library's
// signal(), hence ::signal in the constructor.
void PtySession::signal(int sig) { kill(program_pid_, sig); }

bool PtySession::program_stopped(int timeout_ms) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(program_pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter follows the command name in parentheses, and the name may itself hold a
    // ')', so the last one counts: "12 (a) b) T 1" gives T.
    const std::size_t paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'T') {
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int PtySession::wait_exit(int timeout_ms) {
  // A process can be reaped only once, so later calls get the stored status.
  if (exited_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int wstatus = 0;
  for (;;) {
    read_some(5);  // keep the terminal's buffer from filling up
    if (waitpid(pid_, &wstatus, WNOHANG) == pid_) break;
    // exited_ stays false, so the caller may wait again, and the destructor still ends the
    // session.
    if (std::chrono::steady_clock::now() > deadline) return -1;
  }
  // Collects output written just before the end.
  drain(20);
  exited_ = true;
  // The leader turns a job's death by signal into an ordinary exit status, so SIGTERM (15) arrives
  // as 143 through WEXITSTATUS.
  status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return status_;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace velk::test
