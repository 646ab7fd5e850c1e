// The host machine on a real terminal: the video memory drawn at the top
// left (on a terminal of fewer than 25 rows: its bottom rows, so that row 25
// stands on the last one), keys read from the terminal in raw mode,
// the bell for the speaker. On a terminal smaller than the run needs, the
// program is held, with one line saying so, until it fits.
#pragma once

#include <csignal>
#include <cstdint>
#include <deque>
#include <string>

#include "host/terminal_render.h"
#include "machine/machine.h"

/// The size of the terminal on `fd`; 0 when `fd` is no terminal or its size
/// is unknown.
int terminalSizeOf(int fd, int& rows, int& columns);

/// The machine on the terminal of standard output (see the file comment).
class TerminalBackend : public MachineBackend {
 public:
  /// `alternateScreen` 1 (txtfindp) draws on the alternate screen from the
  /// start; 0 (txtfind) prints plain lines until the screen is taken over and
  /// leaves its last screen on the normal one. `inputFd` is where the keys
  /// come from: -2 for the terminal (standard input, else /dev/tty), -1 for
  /// none. `program` names the program in the line about a small terminal.
  explicit TerminalBackend(int alternateScreen, int inputFd = -2, std::string program = "txtfind");
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // The machine's calls, as MachineBackend describes them. A frame is drawn
  // only where the program's screen is whole: at a look at the keyboard
  // (between two pieces of a search), before every wait and at the end; a
  // cell write only marks the screen changed. While the screen is taken over
  // and the terminal is smaller than 80 columns by the rows needed, no frame
  // is drawn, and a look, a key wait and a wait of ticks hold the program
  // until it fits (an ESC typed meanwhile lets it go on).
  bool keyWaiting() override;
  std::string takeKey() override;
  std::string waitKey() override;
  long ticks() override;
  void waitTicks(long count) override;
  void sound(int hertz, int ticks) override;
  bool hasScreen() override { return true; }
  void videoChanged() override { dirty_ = 1; }
  void flushVideo() override;
  void takeOverScreen() override;
  bool screenTakenOver() override { return takenOver_ != 0; }
  void writePlainLine(std::string_view cp437) override;
  void writePlainUtf8Line(std::string_view utf8) override;
  void writeErrorLine(const std::string& utf8) override;
  void endSession() override;
  int endRequested() override;
  void setRowsNeeded(int rows) override { rowsNeeded_ = rows; }

  /// Puts the terminal back without drawing anything more (the atexit net).
  void restoreTerminal();

 protected:
  // What the backend asks of the host, apart from the keys and the signals;
  // a test puts its own in their place.
  /// Sends `bytes` to the terminal.
  virtual void send(const std::string& bytes);
  /// A monotonic clock in milliseconds, a few milliseconds coarse.
  virtual long clockMs();
  /// The terminal's size; 0 when it is unknown.
  virtual int terminalSize(int& rows, int& columns);
  /// Puts the keyboard into raw mode (keys one by one without echo, signals
  /// kept); 0 when it has no keys or will not go.
  virtual int setRawModes();
  /// Reads into `buffer` what the terminal has sent: the bytes read, 0 when
  /// nothing is there, -1 when reading failed for good.
  virtual long readTerminal(char* buffer, size_t size);
  /// Waits until the terminal sends something, a signal of `allowed` comes
  /// or `timeoutMs` is over (-1: no limit); 1 when the terminal hung up.
  virtual int awaitTerminal(long timeoutMs, const sigset_t& allowed);
  /// The terminal's size and capabilities, again after a resize.
  void measureTerminal();

 private:
  /// Keys one by one without echo, signals kept; once, when first needed.
  void enterRawMode();
  /// The paced look every few dozen calls: keyboard, signals, frame.
  void look(long nowMs);
  /// Reads what the terminal has sent and decodes it into keys.
  void readInput(long nowMs);
  /// Acts on a resize or a continue: the next frame is drawn whole.
  void actOnSignals();
  /// Whether the screen is the program's and the terminal too small for it.
  int tooSmall() const;
  /// Whether an ESC waits among the keys.
  int escapeQueued() const;
  /// Holds the program while the terminal is too small, with the signals of
  /// the wait blocked (`allowed` lets them in while it waits): until it fits
  /// (the next frame is then drawn whole), an ESC is typed, a signal asks the
  /// program to end or the terminal hangs up.
  void holdWhileTooSmall(const sigset_t& allowed);
  /// The same, blocking and restoring the signals itself.
  void holdWhileTooSmall();
  /// Sends the changes since the last frame (all of it after a clear); on a
  /// terminal too small, the line that says so instead.
  void drawFrame(long nowMs);
  /// Replaces what the terminal shows with the line about its size.
  void showSizeNeeded();
  /// Tells the signal handlers what leaving the screen must undo.
  void noteScreenInUse();
  /// Where the shell goes on after the program: the terminal row and column.
  void leavingCursor(int& row, int& column) const;
  /// Writes the plain lines gathered so far.
  void flushPlain();

  int alternate_;
  std::string program_;
  int rowsNeeded_ = 1;          // until the program says, only the columns count
  int sizeLineShown_ = 0;       // 1 while the terminal shows the line about its size
  int sizeLineRows_ = 1;        // the terminal rows that line takes
  int takenOver_ = 0;
  int ended_ = 0;
  int raw_ = 0;
  int inputFd_ = -1;
  int ownInputFd_ = 0;  // 1 when /dev/tty was opened for the keys
  int rawRefused_ = 0;  // 1 when the terminal would not go into raw mode
  int inputGone_ = 0;
  int dirty_ = 0;
  int wholePending_ = 0;        // the next frame draws every cell
  std::string framePrefix_;     // sent before the next whole frame (clear, alternate screen)
  int countdown_ = 0;           // calls left before the clock is looked at
  long lastFrameMs_ = -1000;
  long lastReadMs_ = -1000;
  long lastInputMs_ = 0;
  double soundUntilMs_ = -1e9;
  std::string input_;           // bytes read but not yet decoded
  std::deque<std::string> keys_;
  std::string plain_;           // plain lines not yet written
  std::string errors_;          // error lines kept until the screen is given back
  ScreenState shown_;
  TerminalTraits traits_;
};
