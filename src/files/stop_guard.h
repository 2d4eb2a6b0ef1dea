// SPDX-License-Identifier: GPL-3.0-or-later
// Stops from outside (a signal on POSIX, a console event on Windows) held
// off while a run changes names in the folder: while a temporary is made
// and put in the table its stop handler reads, and while the finished
// outputs take their names or are put back. A stop that comes meanwhile
// waits for the change to be whole; its handler then finds the table as
// the run left it.
//
// On POSIX the stop signals are blocked. On Windows the handler runs on a
// thread of its own: it takes the same lock as the main thread here, and
// never gives it back, so nothing is made once a stop has cleaned up.
#ifndef VELK_FILES_STOP_GUARD_H_
#define VELK_FILES_STOP_GUARD_H_

#include <span>

namespace velk {

class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
#if !defined(_WIN32)
  unsigned long saved_[16] = {};  // the signal mask found, as a sigset_t
#endif
};

// For a stop handler on Windows: waits for a change under way to be whole
// and keeps any other from starting. Never returns the lock. (On POSIX the
// handler cannot run during a change, and this does nothing.)
void hold_changes_for_good();

// For a program without a console layer of its own (velk3img): on a stop
// from outside (the signals below on POSIX; Ctrl-C, Ctrl-Break, the window
// closed, logoff or shutdown on Windows) the temporaries in the table are
// removed, then the stop takes its usual course.
void remove_temporaries_on_stops();

#if !defined(_WIN32)
// The signals that end the program by default and that a run catches to
// clean up before it ends: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// SIGXFSZ, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,
// SIGPWR. The faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL) are not: after one,
// nothing in the process can be trusted, and the next run sweeps the
// temporaries.
std::span<const int> stop_signals();

// Catches every one of them with `handler`, which runs with the others
// blocked; a signal ignored when the program was started (nohup, a
// shell's background job) stays ignored.
void catch_stop_signals(void (*handler)(int));

// For the end of such a handler: ends the process by `sig` itself, with
// its default action, so whoever started the program sees that signal.
void end_by_signal(int sig);
#endif

}  // namespace velk

#endif  // VELK_FILES_STOP_GUARD_H_
