// SPDX-License-Identifier: GPL-3.0-or-later
// Key input on a POSIX terminal, a pipe or a file.
//
// Terminal mode while keys are awaited (termios, from the mode found):
//   c_lflag  &= ~(ECHO | ICANON | IEXTEN)   no echo, no line editing; ISIG stays,
//                                           so Ctrl-C, Ctrl-\ and Ctrl-Z still act
//   c_iflag  &= ~(ICRNL | INLCR | IGNCR | IXON)  Enter arrives as 13 (CR), and
//                                           Ctrl-S / Ctrl-Q are keys, not flow control
//   c_oflag  unchanged                      output processing (LF -> CR LF) stays
//   VMIN = 1, VTIME = 0                     a read returns as soon as a byte is there
// The mode found is put back by an atexit handler, and by the stop handlers
// of SIGINT, SIGTERM, SIGHUP and SIGQUIT (stop_signals_posix.cc). SIGTSTP
// (Ctrl-Z) puts the mode back, suspends, and on resumption takes the raw
// mode again. Putting the mode back discards the keys typed but not read
// (TCSAFLUSH): text pasted on past the end of the dialogue would otherwise
// reach the shell once the program ends, and run there as a command.
//
// A pipe or a file is read as text, every character one key (key_decoder.h):
// a byte-order mark says its encoding (UTF-8 or UTF-16 little-endian),
// otherwise the locale's holds (console_posix.cc), and CR LF is one line end, the code 10. A CR
// at the end of one read waits for the next read, or the end of the input,
// to say whether it is Enter.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/console_platform.h"
#include "console/key_decoder.h"
#include "console/key_input.h"

namespace velk::console {
namespace {

// A lone ESC is the Escape key when nothing follows it within this time;
// terminals send the bytes of one sequence together.
constexpr int kEscapeTimeoutMs = 100;

termios saved_mode;
termios raw_mode;
volatile sig_atomic_t raw_active = 0;

}  // namespace

void restore_terminal_mode() {
  if (raw_active) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_mode);
    raw_active = 0;
  }
}

namespace {

extern "C" void restore_terminal_at_exit() { restore_terminal_mode(); }

void take_raw_mode() {
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_mode) == 0) raw_active = 1;
}

void install_handler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

extern "C" void on_suspend(int) {
  const int saved_errno = errno;
  const bool was_raw = raw_active != 0;
  restore_terminal_mode();
  (void)signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  (void)sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  (void)raise(SIGTSTP);  // stops here until SIGCONT, then goes on
  // cppcheck-suppress unreachableCode
  (void)sigprocmask(SIG_BLOCK, &tstp, nullptr);
  install_handler(SIGTSTP, on_suspend);
  if (was_raw) take_raw_mode();
  errno = saved_errno;
}

void enter_raw_mode() {
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
  raw_mode = saved_mode;
  raw_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw_mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  if (std::atexit(restore_terminal_at_exit) != 0) return;  // never leave raw mode behind
  install_handler(SIGTSTP, on_suspend);
  take_raw_mode();
}

struct KeySource {
  bool terminal;
  KeyDecoder decoder;
  unsigned char buffer[256] = {};
  ssize_t pos = 0, len = 0;
  bool ended = false;
};

// A decoder of the keys in the console's character set.
KeyDecoder decoder_for(bool terminal) {
  if (charset() == Charset::single_byte) return KeyDecoder(single_byte_chars(), terminal);
  return KeyDecoder(charset(), terminal);
}

KeySource& key_source() {
  static KeySource source = [] {
    const bool terminal = isatty(STDIN_FILENO) != 0;
    if (terminal) enter_raw_mode();
    return KeySource{terminal, decoder_for(terminal)};
  }();
  return source;
}

// Waits up to timeout_ms for input; false on a timeout.
bool input_within(int timeout_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int n = poll(&fd, 1, timeout_ms);
    if (n >= 0) return n > 0;
    if (errno != EINTR) return true;  // let the read report it
  }
}

// Refills the buffer; false once the input has ended.
bool refill(KeySource& s) {
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, s.buffer, sizeof s.buffer);
    if (n > 0) {
      s.pos = 0;
      s.len = n;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;  // end of input, or an error (a hung-up terminal)
  }
}

}  // namespace

void claim_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null_fd >= 0 && null_fd != fd) {
        dup2(null_fd, fd);
        close(null_fd);
      }
    }
  }
}

int read_key() {
  // Raw mode first: once the prompt is visible, keys must not be echoed.
  KeySource& s = key_source();
  unsigned char code = 0;
  for (;;) {
    if (s.decoder.next(&code)) return code;
    if (s.ended) return -1;
    if (s.pos == s.len) {
      // Everything printed is visible before the program waits for input;
      // keys already read (typed ahead, or a file's) need no wait.
      flush();
      if (s.terminal && s.decoder.escape_pending() && !input_within(kEscapeTimeoutMs)) {
        s.decoder.pause();
        continue;
      }
      if (!refill(s)) {
        s.decoder.end();
        s.ended = true;
        continue;
      }
    }
    s.decoder.feed(s.buffer[s.pos++]);
  }
}

}  // namespace velk::console
