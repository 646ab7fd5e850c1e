// Signal handling. INT, TERM, HUP and QUIT only raise a flag: the program
// ends at its next look at the keyboard (at least once per 70-byte piece),
// which closes the copy file whole and puts the terminal back. So do the
// other signals whose default is to end a program (USR1, USR2, ALRM,
// VTALRM, XCPU, PWR): the programs set no timer and take no user signal,
// so any of them is a request to end. A second such signal (a repeated
// hang-up excepted), or a fatal one, puts the terminal back at once and
// ends.
#include "host/host_signals.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include "host/terminal_signals.h"

namespace {

volatile sig_atomic_t pending = 0;

// The screen and the terminal's modes, when a terminal is in use.
void emergencyRestore() { restoreTerminalNow(1); }

// Dies by `sig` with its default action; async-signal-safe.
void dieBy(int sig) {
  // Ctrl-\ ends the search as Ctrl-C does; it leaves no core file behind.
  if (sig == SIGQUIT) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
  std::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void onEndRequest(int sig) {
  // A closed terminal hangs up more than once (the kernel, the terminal's
  // own program, a hang-up already seen on the input): only another kind of
  // request ends at once, so the end under way still removes what it must.
  if (sig == SIGHUP && pending == SIGHUP) return;
  if (pending) {
    emergencyRestore();
    dieBy(sig);
  }
  pending = sig;
}

void onFatal(int sig) {
  emergencyRestore();
  std::signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void installSignalHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_handler = onEndRequest;  // no SA_RESTART: a blocked read returns EINTR
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGPWR})
    sigaction(sig, &action, nullptr);
  action.sa_handler = onFatal;
  action.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS}) sigaction(sig, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file written past the host's limit on file sizes (ulimit -f) fails
  // its write with EFBIG, a write error the recovery names, where the
  // signal ended the program with its screen and its lists left as they were.
  std::signal(SIGXFSZ, SIG_IGN);
}

void noteHangup() {
  if (!pending) pending = SIGHUP;
}

int interruptPending() { return pending != 0; }

int signalEndStatus() { return pending ? 128 + pending : 0; }

void endBySignal() {
  if (pending) dieBy(pending);
}
