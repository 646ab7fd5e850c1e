// The wait for a large enough terminal: keys without echo, Ctrl-C still a
// signal, a resize looked at as it comes.
#include "host/terminal_size_wait.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "host/host_signals.h"
#include "host/pipe_backend.h"
#include "host/terminal_backend.h"
#include "host/terminal_keys.h"
#include "host/terminal_signals.h"

namespace {

// Both dimensions must suffice. The size found goes back through the references, for `say` to
// show.
int fits(int rows, int columns, int& hasRows, int& hasColumns) {
  if (!terminalSizeOf(STDOUT_FILENO, hasRows, hasColumns)) return 1;  // unknown: let it try
  return hasRows >= rows && hasColumns >= columns;
}

// Returns to the line's start and clears it first, so a new size replaces the old message.
void say(int rows, int columns, int hasRows, int hasColumns) {
  writeAll(STDOUT_FILENO, "\r\x1B[K" + sizeNeededLine("txtfindp", rows, columns, hasRows, hasColumns) +
                              ", or ESC quits.");
}

}  // namespace

// Sizes read columns first, though the parameters take rows first: 25, 80, 24, 80 gives "needs 80
// x 25; this terminal is 80 x 24".
std::string sizeNeededLine(const std::string& program, int rows, int columns, int hasRows, int hasColumns) {
  // Short enough for one row of the terminal it complains about.
  return program + " needs " + std::to_string(columns) + " x " + std::to_string(rows) + "; this terminal is " +
         std::to_string(hasColumns) + " x " + std::to_string(hasRows) + ": enlarge it";
}

int waitUntilTerminalFits(int rows, int columns) {
  int hasRows = 0;
  int hasColumns = 0;
  if (fits(rows, columns, hasRows, hasColumns)) return 1;
  termios saved;
  // 0 when standard input is no terminal; its modes are then neither changed nor put back.
  int modes = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (modes) {
    termios raw = saved;
    // Without ICANON, ESC arrives without Enter. ISIG stays on, which keeps Ctrl-C a signal.
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  installTerminalSignalHandlers();
  sigset_t blocked;
  sigemptyset(&blocked);
  // Blocked except inside `ppoll`, so a signal arriving between the checks below and the wait
  // stays pending and interrupts it.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaddset(&blocked, sig);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  say(rows, columns, hasRows, hasColumns);
  int result = 0;
  std::string input;
  for (;;) {
    if (interruptPending()) break;
    if (takeResize()) {
      if (fits(rows, columns, hasRows, hasColumns)) {
        result = 1;
        break;
      }
      say(rows, columns, hasRows, hasColumns);
    }
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    // Bytes left undecoded may be the start of a longer key, so they get a limited wait; with none
    // left the wait is endless.
    timespec escapeWait{0, (escapeWaitMilliseconds + 1) * 1000000L};
    int ready = ppoll(&terminal, 1, input.empty() ? nullptr : &escapeWait, &previous);
    if (ready < 0) continue;  // a signal: looked at above
    char buffer[64];
    ssize_t n = ready > 0 ? read(STDIN_FILENO, buffer, sizeof buffer) : 0;
    if (n > 0) input.append(buffer, size_t(n));
    // With VMIN 0 an empty read alone proves no hangup, so the poll's flags must confirm it.
    if (ready > 0 && n <= 0 && (terminal.revents & (POLLHUP | POLLERR))) {
      noteHangup();
      break;
    }
    size_t used = 0;
    int escape = 0;
    for (const std::string& key : decodeKeys(input, ready == 0, &used)) escape |= key == "\x1B";
    input.erase(0, used);
    if (escape) break;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  removeTerminalSignalHandlers();
  // TCSAFLUSH also drops keys typed but not yet read.
  if (modes) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // Success wipes the message; otherwise it stays and output continues below it.
  writeAll(STDOUT_FILENO, result ? "\r\x1B[K" : "\r\n");
  return result;
}
