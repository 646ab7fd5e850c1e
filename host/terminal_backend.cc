// The terminal backend. The programs call videoChanged and keyWaiting
// millions of times a second: a cell write only marks the screen changed,
// and a look at the keyboard only counts down; every few dozen looks the
// clock is looked at, the keyboard read at most every few milliseconds and
// a frame drawn at most every frameIntervalMs.
#include "host/terminal_backend.h"

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "base/cp437.h"
#include "host/host_signals.h"
#include "host/pipe_backend.h"
#include "host/terminal_caps.h"
#include "host/terminal_keys.h"
#include "host/terminal_signals.h"
#include "host/terminal_size_wait.h"
#include "machine/video.h"

namespace {

constexpr int callsPerLook = 32;
constexpr long readIntervalMs = 4;
constexpr long frameIntervalMs = 15;
constexpr double bellQuietMs = 500;
constexpr double ticksPerSecond = 18.2065;

TerminalBackend* activeTerminal = nullptr;

// The coarse clock costs no system call and its few milliseconds of grain
// are finer than anything paced here.
long coarseMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

double preciseMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

timespec durationOf(double ms) {
  if (ms < 0) ms = 0;
  timespec t;
  t.tv_sec = static_cast<time_t>(ms / 1000);
  t.tv_nsec = static_cast<long>((ms - t.tv_sec * 1000.0) * 1e6);
  return t;
}

void restoreAtExit() {
  if (activeTerminal) activeTerminal->restoreTerminal();
}

// The signals a wait must notice: they are blocked except inside ppoll, so
// none slips in between looking at the flags and starting to wait.
sigset_t waitSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGCONT, SIGTSTP}) sigaddset(&set, sig);
  return set;
}

// Scrolls what the terminal shows into its history and homes the cursor,
// so a clear screen keeps the earlier output within reach.
std::string scrollOffBytes(int rows) {
  std::string bytes = "\x1B[0m\x1B[" + std::to_string(rows) + ";1H";
  for (int i = 0; i < rows; ++i) bytes += "\r\n";
  return bytes + "\x1B[H";
}

const char* const clearBytes = "\x1B[0m\x1B[H\x1B[2J";
const char* const enterAlternateBytes = "\x1B[?1049h\x1B[H\x1B[2J";

}  // namespace

int terminalSizeOf(int fd, int& rows, int& columns) {
  winsize size;
  if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  if (size.ws_row == 0 || size.ws_col == 0) return 0;
  rows = size.ws_row;
  columns = size.ws_col;
  return 1;
}

TerminalBackend::TerminalBackend(int alternateScreen, int inputFd, std::string program)
    : alternate_(alternateScreen ? 1 : 0), program_(std::move(program)) {
  if (inputFd != -2) {
    inputFd_ = inputFd;
  } else if (isatty(STDIN_FILENO)) {
    inputFd_ = STDIN_FILENO;
  } else {
    inputFd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    ownInputFd_ = inputFd_ >= 0;
  }
  measureTerminal();
  static int atExitRegistered = 0;
  if (!atExitRegistered) {
    std::atexit(restoreAtExit);
    atExitRegistered = 1;
  }
  activeTerminal = this;
  if (alternate_) {
    enterRawMode();
    send(enterAlternateBytes);
    takenOver_ = 1;
    wholePending_ = 1;
    dirty_ = 1;
    noteScreenInUse();
  }
}

TerminalBackend::~TerminalBackend() {
  restoreTerminal();
  if (activeTerminal == this) activeTerminal = nullptr;
  if (ownInputFd_) close(inputFd_);
}

void TerminalBackend::send(const std::string& bytes) { writeAll(STDOUT_FILENO, bytes); }

long TerminalBackend::clockMs() { return coarseMs(); }

int TerminalBackend::terminalSize(int& rows, int& columns) {
  return terminalSizeOf(STDOUT_FILENO, rows, columns);
}

void TerminalBackend::measureTerminal() {
  TerminalCaps caps = terminalCaps();
  traits_.brightAsBold = caps.colours < 16;
  traits_.avoidLastCell = caps.autoMargins && !caps.lateWrap;
  int rows = 0;
  int columns = 0;
  if (terminalSize(rows, columns)) {
    traits_.rows = rows;
    traits_.columns = columns;
  }
  // Until a frame chooses its view (a short terminal shows the screen's
  // bottom rows, the status row on its last one).
  traits_.firstRow = bottomViewFirstRow(traits_.rows);
  traits_.skippedRow = 0;
}

void TerminalBackend::leavingCursor(int& row, int& column) const {
  if (sizeLineShown_) {
    // Under the line about the size: no row of the program's screen is shown.
    row = std::min(sizeLineRows_ + 1, traits_.rows);
    column = 1;
    return;
  }
  row = terminalRowOf(shown_.cursorRow, traits_);
  column = shown_.cursorColumn;
}

void TerminalBackend::noteScreenInUse() {
  int row = 1;
  int column = 1;
  leavingCursor(row, column);
  setScreenInUse(alternate_ ? screenAlternate : screenNormal, row, column,
                 sizeLineShown_ ? 0 : terminalRowOf(statusRow, traits_));
}

void TerminalBackend::enterRawMode() {
  if (raw_ || ended_ || rawRefused_) return;
  if (!setRawModes()) {
    rawRefused_ = 1;  // asked once: the program goes on without keys
    return;
  }
  raw_ = 1;
}

int TerminalBackend::setRawModes() {
  if (inputFd_ < 0) return 0;
  termios saved;
  if (tcgetattr(inputFd_, &saved) != 0) return 0;
  termios raw = saved;
  // Keys come one by one without echo; ISIG stays so Ctrl-C and Ctrl-Z are
  // still signals, and output processing stays so plain lines end right.
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 0;  // a read returns at once, with what is there
  raw.c_cc[VTIME] = 0;
  keepTerminalModes(inputFd_, saved, raw);
  installTerminalSignalHandlers();
  if (tcsetattr(inputFd_, TCSANOW, &raw) != 0) return 0;
  setRawModeActive(1);
  return 1;
}

long TerminalBackend::readTerminal(char* buffer, size_t size) {
  if (inputFd_ < 0) return 0;
  for (;;) {
    ssize_t n = read(inputFd_, buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    return errno == EAGAIN ? 0 : -1;
  }
}

int TerminalBackend::awaitTerminal(long timeoutMs, const sigset_t& allowed) {
  pollfd terminal{inputFd_, POLLIN, 0};
  timespec wait = durationOf(static_cast<double>(timeoutMs));
  int ready = ppoll(&terminal, inputFd_ >= 0 ? 1 : 0, timeoutMs < 0 ? nullptr : &wait, &allowed);
  // A terminal that hung up reads as "nothing yet" (its reads are not
  // blocking), so only the poll tells.
  return ready > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) ? 1 : 0;
}

void TerminalBackend::look(long nowMs) {
  countdown_ = callsPerLook;
  if (!raw_) enterRawMode();
  if (raw_ && nowMs - lastReadMs_ >= readIntervalMs) readInput(nowMs);
  if (terminalSignalsPending()) actOnSignals();
  if (tooSmall()) {
    holdWhileTooSmall();
    if (!tooSmall()) drawFrame(clockMs());  // whole, and at once
  }
  if (nowMs - lastFrameMs_ >= frameIntervalMs) {
    if (!plain_.empty()) {
      flushPlain();
      lastFrameMs_ = nowMs;
    }
    if (dirty_ && takenOver_) drawFrame(nowMs);
  }
}

void TerminalBackend::readInput(long nowMs) {
  lastReadMs_ = nowMs;
  if (inputGone_) return;
  char buffer[512];
  for (;;) {
    long n = readTerminal(buffer, sizeof buffer);
    if (n > 0) {
      input_.append(buffer, static_cast<size_t>(n));
      lastInputMs_ = nowMs;
      if (static_cast<size_t>(n) < sizeof buffer) break;
      continue;
    }
    if (n < 0) {  // the terminal hung up
      inputGone_ = 1;
      noteHangup();
    }
    break;
  }
  if (input_.empty()) return;
  size_t used = 0;
  for (std::string& key : decodeKeys(input_, 0, &used)) keys_.push_back(std::move(key));
  input_.erase(0, used);
  if (!input_.empty() && nowMs - lastInputMs_ >= escapeWaitMilliseconds) {
    // Nothing more came: a lone ESC is the ESC key.
    for (std::string& key : decodeKeys(input_, 1, &used)) keys_.push_back(std::move(key));
    input_.clear();
  }
}

void TerminalBackend::actOnSignals() {
  int resumed = takeResume();
  int resized = takeResize();
  if (!resumed && !resized) return;
  measureTerminal();
  if (!takenOver_ || ended_) return;
  if (resumed) {
    framePrefix_ = alternate_ ? enterAlternateBytes : scrollOffBytes(traits_.rows);
  } else {
    framePrefix_ = clearBytes;
  }
  wholePending_ = 1;
  dirty_ = 1;
  sizeLineShown_ = 0;  // the line again with the new size, or the screen in its place
}

int TerminalBackend::tooSmall() const {
  return takenOver_ && !ended_ && (traits_.rows < rowsNeeded_ || traits_.columns < screenColumns);
}

int TerminalBackend::escapeQueued() const {
  return std::find(keys_.begin(), keys_.end(), "\x1B") != keys_.end();
}

void TerminalBackend::showSizeNeeded() {
  // What would be drawn on a smaller terminal than the screen needs is cut
  // off or misses the rows a page or the dialogue needs: rather than show
  // part of it, the terminal says what it lacks.
  std::string line = sizeNeededLine(program_, rowsNeeded_, screenColumns, traits_.rows, traits_.columns) + ".";
  send((framePrefix_.empty() ? std::string(clearBytes) : framePrefix_) + line + "\x1B[?25h");
  // Every prefix leaves the terminal blank; the screen comes back whole.
  framePrefix_ = clearBytes;
  wholePending_ = 1;
  sizeLineShown_ = 1;
  int columns = std::max(traits_.columns, 1);
  sizeLineRows_ = std::max(1, static_cast<int>((line.size() + columns - 1) / columns));
  noteScreenInUse();
}

void TerminalBackend::holdWhileTooSmall(const sigset_t& allowed) {
  // Without keys nothing but a resize could let the program go on: it goes
  // on, and draws nothing of its screen until the terminal fits.
  if (!tooSmall() || escapeQueued() || !raw_) return;
  for (;;) {
    actOnSignals();
    long now = clockMs();
    readInput(now);
    // The keys typed meanwhile wait for the program, in order; an ESC lets
    // it go on, so that ESC does there what it always does.
    if (!tooSmall() || escapeQueued() || interruptPending() || inputGone_) break;
    if (!sizeLineShown_) showSizeNeeded();
    long timeout = input_.empty() ? -1 : std::max(0L, escapeWaitMilliseconds - (now - lastInputMs_) + 1);
    if (awaitTerminal(timeout, allowed)) {
      readInput(clockMs());  // what came before the hang-up still counts
      inputGone_ = 1;
      noteHangup();
    }
  }
}

void TerminalBackend::holdWhileTooSmall() {
  if (!tooSmall() || escapeQueued() || !raw_) return;
  sigset_t blocked = waitSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  holdWhileTooSmall(previous);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalBackend::drawFrame(long nowMs) {
  if (tooSmall()) {
    if (!sizeLineShown_) showSizeNeeded();
    dirty_ = 0;
    lastFrameMs_ = nowMs;
    return;
  }
  sizeLineShown_ = 0;
  ScreenState wanted;
  wanted.memory = videoMemory();
  wanted.cursorRow = cursorRow();
  wanted.cursorColumn = cursorColumn();
  wanted.cursorVisible = cursorVisible();
  // A view other than the last frame's puts every shown row elsewhere.
  TerminalTraits view = traits_;
  chooseView(view, wanted.memory);
  if (view.firstRow != traits_.firstRow || view.skippedRow != traits_.skippedRow) {
    if (!wholePending_ && framePrefix_.empty()) framePrefix_ = clearBytes;
    wholePending_ = 1;
    traits_ = view;
  }
  std::string bytes = framePrefix_ + renderFrame(shown_, wanted, wholePending_, traits_);
  framePrefix_.clear();
  wholePending_ = 0;
  dirty_ = 0;
  lastFrameMs_ = nowMs;
  if (!bytes.empty()) send(bytes);
  shown_ = wanted;
  noteScreenInUse();
}

void TerminalBackend::flushPlain() {
  if (plain_.empty()) return;
  send(plain_);
  plain_.clear();
}

bool TerminalBackend::keyWaiting() {
  if (--countdown_ <= 0) look(clockMs());
  return !keys_.empty();
}

std::string TerminalBackend::takeKey() {
  if (keys_.empty() && --countdown_ <= 0) look(clockMs());
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string TerminalBackend::waitKey() {
  flushVideo();
  enterRawMode();
  countdown_ = 0;
  if (!raw_) return "\r";  // no keyboard: a wait would never end
  sigset_t blocked = waitSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  std::string key;
  for (;;) {
    actOnSignals();
    long now = clockMs();
    readInput(now);
    // Keys typed ahead are taken once the terminal fits, or the ESC among
    // them comes.
    if (tooSmall()) {
      holdWhileTooSmall(previous);
      now = clockMs();
    }
    if (takenOver_ && (dirty_ || wholePending_)) drawFrame(now);
    if (!keys_.empty()) {
      key = std::move(keys_.front());
      keys_.pop_front();
      break;
    }
    if (interruptPending()) break;  // the caller ends the program
    if (inputGone_) {
      key = "\r";
      break;
    }
    long timeout = input_.empty() ? -1 : std::max(0L, escapeWaitMilliseconds - (now - lastInputMs_) + 1);
    if (awaitTerminal(timeout, previous)) {
      readInput(clockMs());  // what came before the hang-up still counts
      inputGone_ = 1;
      noteHangup();
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return key;
}

long TerminalBackend::ticks() { return hostTicks(); }

void TerminalBackend::waitTicks(long count) {
  flushVideo();
  countdown_ = 0;
  if (count <= 0) return;
  double deadline = preciseMs() + count * 1000.0 / ticksPerSecond;
  sigset_t blocked = waitSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  for (;;) {
    actOnSignals();
    if (tooSmall()) {
      // What the wait shows (a message, a tune) is seen once the terminal
      // fits: the time held is not counted.
      double heldFrom = preciseMs();
      holdWhileTooSmall(previous);
      deadline += preciseMs() - heldFrom;
    }
    if (takenOver_ && (dirty_ || wholePending_)) drawFrame(clockMs());
    if (interruptPending()) break;
    double left = deadline - preciseMs();
    if (left <= 0) break;
    timespec wait = durationOf(left);
    ppoll(nullptr, 0, &wait, &previous);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalBackend::sound(int hertz, int ticks) {
  // A terminal has no tones, only the bell: one ring for a whole tune.
  double now = preciseMs();
  if (hertz > 0 && now >= soundUntilMs_ + bellQuietMs) send("\a");
  if (soundUntilMs_ < now) soundUntilMs_ = now;
  if (ticks > 0) soundUntilMs_ += ticks * 1000.0 / ticksPerSecond;
}

void TerminalBackend::flushVideo() {
  actOnSignals();
  flushPlain();
  if (takenOver_ && !ended_ && (dirty_ || wholePending_)) drawFrame(clockMs());
}

void TerminalBackend::takeOverScreen() {
  if (takenOver_ || ended_) return;
  flushPlain();
  enterRawMode();
  takenOver_ = 1;
  framePrefix_ = scrollOffBytes(traits_.rows);
  wholePending_ = 1;
  dirty_ = 1;
  countdown_ = 0;
  noteScreenInUse();
  // A run that needs more of the terminal than it has starts once it fits.
  // Its first frame comes after the clear under way, at the next look.
  holdWhileTooSmall();
}

void TerminalBackend::writePlainLine(std::string_view cp437) {
  appendGlyphsAsUtf8(plain_, cp437);
  plain_ += '\n';
  if (plain_.size() >= 1 << 16) flushPlain();
}

void TerminalBackend::writePlainUtf8Line(std::string_view utf8) {
  plain_ += utf8;
  plain_ += '\n';
  if (plain_.size() >= 1 << 16) flushPlain();
}

void TerminalBackend::writeErrorLine(const std::string& utf8) {
  if (takenOver_ && !ended_ && isatty(STDERR_FILENO)) {
    // On the terminal it would land amid the screen: it follows once the
    // screen is given back.
    errors_ += utf8 + "\n";
    return;
  }
  flushPlain();
  writeAll(STDERR_FILENO, utf8 + "\n");
}

void TerminalBackend::endSession() {
  if (ended_) return;
  flushVideo();
  restoreTerminal();
}

int TerminalBackend::endRequested() { return signalEndStatus(); }

void TerminalBackend::restoreTerminal() {
  if (ended_) return;
  ended_ = 1;
  flushPlain();
  if (takenOver_) {
    int row = 1;
    int column = 1;
    leavingCursor(row, column);
    send(leaveScreenBytes(alternate_ ? screenAlternate : screenNormal, row, column, 0));
  }
  setScreenInUse(screenNone, 1, 1, 0);
  restoreTerminalNow(0);  // the modes, with nothing more written now that no screen is in use
  raw_ = 0;
  removeTerminalSignalHandlers();
  if (!errors_.empty()) writeAll(STDERR_FILENO, errors_);
  errors_.clear();
}
