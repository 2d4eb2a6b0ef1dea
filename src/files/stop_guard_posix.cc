// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>

#include <cstring>

#include "files/stop_guard.h"
#include "files/temporary_files.h"

namespace velk {
namespace {

constexpr int kStopSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGXFSZ, SIGXCPU,
                                SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,
#if defined(SIGPWR)
                                SIGPWR
#endif
};

static_assert(sizeof(sigset_t) <= sizeof(unsigned long) * 16, "the saved mask must fit");

}  // namespace

std::span<const int> stop_signals() { return kStopSignals; }

StopsHeld::StopsHeld() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : kStopSignals) sigaddset(&stops, sig);
  sigset_t saved;
  (void)sigprocmask(SIG_BLOCK, &stops, &saved);
  std::memcpy(saved_, &saved, sizeof saved);
}

StopsHeld::~StopsHeld() {
  sigset_t saved;
  std::memcpy(&saved, saved_, sizeof saved);
  (void)sigprocmask(SIG_SETMASK, &saved, nullptr);
}

void hold_changes_for_good() {}

namespace {

extern "C" void on_stop(int sig) {
  remove_temporaries_on_stop();
  end_by_signal(sig);
}

}  // namespace

void catch_stop_signals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kStopSignals) {
    struct sigaction found {};
    if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    (void)sigaction(sig, &action, nullptr);
  }
}

void end_by_signal(int sig) {
  (void)signal(sig, SIG_DFL);
  sigset_t raised;
  sigemptyset(&raised);
  sigaddset(&raised, sig);
  (void)sigprocmask(SIG_UNBLOCK, &raised, nullptr);
  (void)raise(sig);
}

void remove_temporaries_on_stops() { catch_stop_signals(on_stop); }

}  // namespace velk
