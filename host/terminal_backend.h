// The host machine on a real terminal: the video memory drawn at the top
// left (on a terminal of fewer than 25 rows: its bottom rows, so that row 25
// stands on the last one), keys read from the terminal in raw mode,
// the bell for the speaker.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "dos/machine.h"
#include "host/terminal_render.h"

/// The size of the terminal on `fd`; 0 when `fd` is no terminal or its size
/// is unknown.
int terminalSizeOf(int fd, int& rows, int& columns);

/// The machine on the terminal of standard output (see the file comment).
class TerminalBackend : public MachineBackend {
 public:
  /// `alternateScreen` 1 (txtfindp) draws on the alternate screen from the
  /// start; 0 (txtfind) prints plain lines until the screen is taken over and
  /// leaves its last screen on the normal one. `inputFd` is where the keys
  /// come from: -2 for the terminal (standard input, else /dev/tty), -1 for none.
  explicit TerminalBackend(int alternateScreen, int inputFd = -2);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // The machine's calls, as MachineBackend describes them. A frame is drawn
  // only where the program's screen is whole: at a look at the keyboard
  // (between two pieces of a search), before every wait and at the end; a
  // cell write only marks the screen changed.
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
  void writeErrorLine(const std::string& utf8) override;
  void endSession() override;
  int endRequested() override;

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
  /// Sends the changes since the last frame (all of it after a clear).
  void drawFrame(long nowMs);
  /// Tells the signal handlers what leaving the screen must undo.
  void noteScreenInUse();
  /// Writes the plain lines gathered so far.
  void flushPlain();

  int alternate_;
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
