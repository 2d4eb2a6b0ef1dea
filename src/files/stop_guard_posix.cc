// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>

#include <cstring>

#include "files/stop_guard.h"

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

}  // namespace velk
