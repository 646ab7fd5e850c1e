// The terminal's side of signals. Handlers may only touch flags and make
// async-signal-safe calls (tcsetattr, write, sigaction, raise), so all they
// need is kept here ready, and the bytes are formatted without allocation.
#include "host/terminal_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

int terminalFd = -1;
termios savedModes;
termios rawModes;
volatile sig_atomic_t rawActive = 0;
volatile sig_atomic_t screenInUse = screenNone;
volatile sig_atomic_t shownCursorRow = 1;
volatile sig_atomic_t shownCursorColumn = 1;
volatile sig_atomic_t shownStatusRow = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;

size_t appendText(char* out, size_t at, const char* text) {
  size_t n = std::strlen(text);
  std::memcpy(out + at, text, n);
  return at + n;
}

size_t appendNumber(char* out, size_t at, int n) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 11);
  while (count > 0) out[at++] = digits[--count];
  return at;
}

size_t appendCursorMove(char* out, size_t at, int row, int column) {
  at = appendText(out, at, "\x1B[");
  at = appendNumber(out, at, row < 1 ? 1 : row);
  at = appendText(out, at, ";");
  at = appendNumber(out, at, column < 1 ? 1 : column);
  return appendText(out, at, "H");
}

// The leaving bytes into `out` (128 bytes are plenty); their length.
size_t formatLeaveBytes(char* out, int screen, int cursorRow, int cursorColumn, int statusRow) {
  size_t at = 0;
  if (screen == screenNone) return 0;
  if (statusRow > 0) {
    // Blank as the program's own blanking draws it: black on black.
    at = appendCursorMove(out, at, statusRow, 1);
    at = appendText(out, at, "\x1B[0;30;40m\x1B[2K");
  }
  at = appendText(out, at, "\x1B[0m\x1B[?25h");
  if (screen == screenAlternate) return appendText(out, at, "\x1B[?1049l");
  // The shell goes on where the program's output left the cursor.
  return appendCursorMove(out, at, cursorRow, cursorColumn);
}

void writeLeaveBytes(int blankStatusRow) {
  char bytes[128];
  size_t n = formatLeaveBytes(bytes, screenInUse, shownCursorRow, shownCursorColumn,
                              blankStatusRow && screenInUse == screenNormal ? shownStatusRow : 0);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(STDOUT_FILENO, bytes + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
}

void onStop(int) {
  int savedErrno = errno;
  int wasRaw = rawActive;
  // The shell writes its "Stopped" line where the cursor is: a prompt left
  // on row 25 would stand beside it until the program is continued.
  if (wasRaw) restoreTerminalNow(1);
  // Stop the way the default action would, then carry on here once continued.
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, nullptr);  // the handler's own mask until it returns
  installTerminalSignalHandlers();
  if (wasRaw) {
    tcsetattr(terminalFd, TCSANOW, &rawModes);
    rawActive = 1;
    resumed = 1;
  }
  errno = savedErrno;
}

void onContinue(int) {
  int savedErrno = errno;
  // The shell may have set its own modes while the program was stopped.
  if (rawActive && terminalFd >= 0) tcsetattr(terminalFd, TCSANOW, &rawModes);
  resumed = 1;
  errno = savedErrno;
}

void onResize(int) { resized = 1; }

void setHandler(int sig, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;  // a read or write under way goes on; waits look at the flags
  sigaction(sig, &action, nullptr);
}

}  // namespace

void keepTerminalModes(int fd, const termios& saved, const termios& raw) {
  terminalFd = fd;
  savedModes = saved;
  rawModes = raw;
}

void setRawModeActive(int active) { rawActive = active ? 1 : 0; }

void setScreenInUse(int screen, int cursorRow, int cursorColumn, int statusRow) {
  screenInUse = screen;
  shownCursorRow = cursorRow;
  shownCursorColumn = cursorColumn;
  shownStatusRow = statusRow;
}

std::string leaveScreenBytes(int screen, int cursorRow, int cursorColumn, int statusRow) {
  char bytes[128];
  return std::string(bytes, formatLeaveBytes(bytes, screen, cursorRow, cursorColumn, statusRow));
}

void restoreTerminalNow(int blankStatusRow) {
  // A process the shell has already put in the background would be stopped
  // by SIGTTOU here and never put the modes back; blocked, it does.
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  writeLeaveBytes(blankStatusRow);
  if (rawActive && terminalFd >= 0) tcsetattr(terminalFd, TCSANOW, &savedModes);
  rawActive = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void installTerminalSignalHandlers() {
  setHandler(SIGTSTP, onStop);
  setHandler(SIGCONT, onContinue);
  setHandler(SIGWINCH, onResize);
}

void removeTerminalSignalHandlers() {
  std::signal(SIGTSTP, SIG_DFL);
  std::signal(SIGCONT, SIG_DFL);
  std::signal(SIGWINCH, SIG_DFL);
}

int terminalSignalsPending() { return resized || resumed; }

int takeResize() {
  if (!resized) return 0;
  resized = 0;
  return 1;
}

int takeResume() {
  if (!resumed) return 0;
  resumed = 0;
  return 1;
}
