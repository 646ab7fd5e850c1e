// The machine behind the programs: keyboard, clock, speaker and display come
// from a backend, the host's terminal or a script. The console and the files
// are shared by both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// What the programs ask of the host beyond files and directories.
class MachineBackend {
 public:
  virtual ~MachineBackend() = default;
  /// Whether a key is waiting; cheap enough to ask once per piece.
  virtual bool keyWaiting() = 0;
  /// The next key as DOS gives it ("\x1B", or "\0H" for an extended key);
  /// "" when none is waiting.
  virtual std::string takeKey() = 0;
  /// Waits for a key and takes it.
  virtual std::string waitKey() = 0;
  /// The BIOS tick count.
  virtual long ticks() = 0;
  /// Waits `count` ticks.
  virtual void waitTicks(long count) = 0;
  /// Queues a tone of `hertz` lasting `ticks`.
  virtual void sound(int hertz, int ticks) = 0;
  /// Whether a screen shows the video memory (pauses wait only then).
  virtual bool hasScreen() = 0;
  /// The video memory changed; the backend shows it when it sees fit.
  virtual void videoChanged() = 0;
  /// Shows the video memory now, whole.
  virtual void flushVideo() = 0;
  /// The console clears the screen: from now on the screen is the program's.
  virtual void takeOverScreen() = 0;
  /// Whether the screen has been taken over.
  virtual bool screenTakenOver() = 0;
  /// One line of plain output: the code page 437 bytes of a row, each shown
  /// as its glyph (appendGlyphsAsUtf8), without its line end.
  virtual void writePlainLine(std::string_view cp437) = 0;
  /// The same for a line in three parts (a report line: its mark, its piece
  /// and its end), so that the hot path need not join them first.
  virtual void writePlainLineParts(std::string_view first, std::string_view second, std::string_view third) {
    std::string line;
    line.append(first).append(second).append(third);
    writePlainLine(line);
  }
  /// One line of plain output in UTF-8 as it stands, without its line end
  /// (in UTF-8, base/charset, where the line holds the characters shown).
  virtual void writePlainUtf8Line(std::string_view utf8) = 0;
  /// One line on standard error (UTF-8, without its line end).
  virtual void writeErrorLine(const std::string& utf8) = 0;
  /// The program ends: play out tones, put the terminal back.
  virtual void endSession() = 0;
  /// The exit status with which the host asks the program to end (a signal:
  /// 128 plus its number); 0 while nothing asks.
  virtual int endRequested() = 0;
  /// The fewest rows of 80 columns on which the run can show its screen (a
  /// run that pauses needs its pages whole); on a smaller screen the backend
  /// holds the program until it fits.
  virtual void setRowsNeeded(int rows) { (void)rows; }
  /// The search is about to look at the keyboard before piece `piece` of the
  /// `file`-th file it searches (both from 1): what a script schedules there
  /// happens now. How many pieces from this one on the search may pass in one
  /// step before the next thing scheduled; a real machine schedules nothing.
  virtual int64_t searchPoint(int64_t file, int64_t piece) {
    (void)file;
    (void)piece;
    return INT64_MAX;
  }
  /// Whether searchPoint is worth a call (a script schedules by it): the
  /// search asks it at every piece.
  virtual bool wantsSearchPoints() { return false; }
};

/// Installs `backend` as the machine's and resets the screen.
void installBackend(std::unique_ptr<MachineBackend> backend);

/// The backend in force.
MachineBackend& backend();

/// Ends the program when the host asks it to end (a signal); for long steps
/// that look at no key.
void checkEndRequest();

/// Shows the screen as it stands now, before a long step that shows nothing.
void updateScreen();

/// Whether a key is waiting; a request of the host to end the program
/// (a signal) ends it here, as at every look at the keyboard and every wait.
bool keyWaiting();

/// Takes a waiting key without waiting; "" when none is waiting.
std::string inkey();

/// Waits for one key, without echo; the screen is brought up to date first.
std::string waitForKey();

/// Waits `count` ticks; the screen is brought up to date first.
void waitTicks(long count);

/// Waits `seconds`, counted in whole ticks (0.1 s is 2 ticks, 4 s is 73).
void waitSeconds(double seconds);

/// Ticks in `seconds`, rounded to the nearest whole tick.
long secondsToTicks(double seconds);

/// Queues a tone of `hertz` for `ticks` ticks.
void sound(int hertz, int ticks);

/// Whether a screen shows the video memory.
int screenPresent();

/// Tells the backend the fewest rows the run needs (MachineBackend::setRowsNeeded).
void setRowsNeeded(int rows);

/// Whether the backend in force wants to know where the search stands.
extern int searchPointsWanted;

/// Tells the backend where the search stands (MachineBackend::searchPoint);
/// how many pieces it may pass in one step from there. Costs nothing for a
/// backend that does not want it.
int64_t searchPointOfBackend(int64_t file, int64_t piece);
inline int64_t noteSearchPoint(int64_t file, int64_t piece) {
  return searchPointsWanted ? searchPointOfBackend(file, piece) : INT64_MAX;
}

/// Writes one line on standard error, converted to UTF-8 from the character
/// set in use (textAsUtf8).
void writeErrorMessage(const std::string& text);
