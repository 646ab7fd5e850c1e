// The terminal backend run whole with txtfind: every write it makes goes to
// a test terminal, its clock moves on at every look, and the terminal's size
// is the test's. What each frame leaves on the terminal is checked.
#include "host/terminal_backend.h"

#include <unistd.h>

#include <csignal>
#include <deque>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "cli/txtfind_run.h"
#include "settings/run_settings.h"
#include "host/terminal_signals.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"
#include "tests/support/terminal_model.h"

namespace {

class RecordingTerminal : public TerminalBackend {
 public:
  RecordingTerminal(int rows, int columns) : TerminalBackend(0, -1), rows_(rows), columns_(columns) {
    measureTerminal();
  }
  // Given back here, while the writes still come to this terminal.
  ~RecordingTerminal() override { endSession(); }
  std::vector<std::string> writes;
  /// The size the terminal reports from now on.
  void resizeTo(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
  }

 protected:
  void send(const std::string& bytes) override { writes.push_back(bytes); }
  // Each look finds a frame's time gone by, so every look may draw.
  long clockMs() override { return now_ += 20; }
  int terminalSize(int& rows, int& columns) override {
    rows = rows_;
    columns = columns_;
    return 1;
  }

 private:
  int rows_;
  int columns_;
  long now_ = 0;
};

// A terminal with a keyboard that plays a script: at each read the first
// step, once its moment has come, types its keys or resizes the terminal
// (with the signal a resize sends). A wait on the terminal lets the signals
// in, as the real wait does, and returns at once: no time goes by for real.
class ScriptedTerminal : public RecordingTerminal {
 public:
  struct Step {
    std::function<bool()> when;  // null: at the next read
    std::string keys;
    int rows = 0;  // with `columns`, the new size; 0 keeps it
    int columns = 0;
  };
  ScriptedTerminal(int rows, int columns) : RecordingTerminal(rows, columns) {}
  std::deque<Step> script;
  std::vector<size_t> stepAt;  ///< for each step played, the number of writes before it

 protected:
  int setRawModes() override {
    installTerminalSignalHandlers();  // a resize is noticed as on a real terminal
    return 1;
  }
  long readTerminal(char* buffer, size_t size) override {
    if (script.empty() || (script.front().when && !script.front().when())) return 0;
    Step step = script.front();
    script.pop_front();
    idleWaits_ = 0;
    stepAt.push_back(writes.size());
    if (step.rows != 0) {
      resizeTo(step.rows, step.columns);
      raise(SIGWINCH);
    }
    EXPECT_LE(step.keys.size(), size);
    step.keys.copy(buffer, size);
    return static_cast<long>(step.keys.size());
  }
  int awaitTerminal(long timeoutMs, const sigset_t& allowed) override {
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, &allowed, &blocked);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    if (terminalSignalsPending()) return 0;  // a signal ends the wait
    if ((timeoutMs < 0 && script.empty()) || ++idleWaits_ > 1000) {
      sigprocmask(SIG_SETMASK, &allowed, nullptr);  // as the backend would once the wait is over
      throw std::runtime_error("the program waits, and the script has nothing more for it");
    }
    return 0;
  }

 private:
  int idleWaits_ = 0;
};

class TerminalRun : public ::testing::Test {
 protected:
  template <typename Terminal = RecordingTerminal>
  Terminal& install(int rows, int columns) {
    auto terminal = std::make_unique<Terminal>(rows, columns);
    Terminal& ref = *terminal;
    installBackend(std::move(terminal));
    settings = RunSettings{};
    return ref;
  }
  void TearDown() override { installScriptedMachine(); }
  TempDrive drive;
};

// The file of many pieces whose third piece begins with an occurrence, with
// an occurrence every tenth piece after it, and zeros to the end.
void writeIndicatorFile(const TempDrive& drive) {
  std::string bytes = std::string(10, 'x') + "needle" + std::string(54, '.') + std::string(70, 'y') +
                      "NeEdLe at start of piece three" + std::string(40, '.');
  while (bytes.size() < 2'000'000) bytes += std::string(9 * 70, 'z') + "a needle" + std::string(62, '.');
  drive.write("BIG.TXT", bytes);
  ASSERT_EQ(truncate(drive.host("BIG.TXT").c_str(), 3'000'000), 0);
}

TEST_F(TerminalRun, everyFrameShowsTwoDifferentHalfBlocksInTheIndicator) {
  writeIndicatorFile(drive);
  RecordingTerminal& terminal = install(25, 80);
  EXPECT_EQ(runTxtfind({"C:\\BIG.TXT", "\"needle\""}), 0);
  TerminalModel model(25, 80);
  int framesWithIndicator = 0;
  for (const std::string& bytes : terminal.writes) {
    model.apply(bytes);
    uint8_t a = model.cell(25, 76).character;
    uint8_t b = model.cell(25, 77).character;
    if (a != 0xDF && a != 0xDC) continue;
    ++framesWithIndicator;
    ASSERT_TRUE(b == 0xDF || b == 0xDC) << "frame " << framesWithIndicator;
    ASSERT_NE(a, b) << "a torn indicator in frame " << framesWithIndicator;
    EXPECT_EQ(model.cell(25, 76).attribute, colourRed);
    EXPECT_EQ(model.cell(25, 77).attribute, colourGreen);
  }
  EXPECT_GT(framesWithIndicator, 100);
}

TEST_F(TerminalRun, theShellGoesOnWhereTheLastOutputLeftTheCursor) {
  drive.write("A.TXT", "main street\r\n");
  RecordingTerminal& terminal = install(30, 100);
  EXPECT_EQ(runTxtfind({"C:\\A.TXT", "\"main\""}), 0);
  TerminalModel model(30, 100);
  for (const std::string& bytes : terminal.writes) model.apply(bytes);
  // Four header lines and one report line: the cursor stands on row 6.
  EXPECT_EQ(model.cursorRow(), 6);
  EXPECT_EQ(model.cursorColumn(), 1);
  EXPECT_EQ(cursorRow(), 6);
  EXPECT_EQ(model.cursorVisible(), 1);
}

// Screen rows `first` to 25 but `skipped` on the terminal's rows from 1.
void expectRowsShown(const TerminalModel& model, int first, int skipped) {
  for (int row = first, shown = 1; row <= 25; ++row) {
    if (row == skipped) continue;
    std::string screen = rowText(row);
    for (char& c : screen)
      if (c == 0) c = ' ';
    EXPECT_EQ(model.rowText(shown), screen) << "screen row " << row;
    EXPECT_EQ(model.cell(shown, 5).attribute, cellAt(row, 5).attribute) << "screen row " << row;
    ++shown;
  }
}

std::string fortyLinesOfMain() {
  std::string lines;
  // Lines of 70 bytes, CR LF included: one a piece.
  for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(100 + i) + " main" + std::string(55, '.') + "\r\n";
  return lines;
}

TEST_F(TerminalRun, aShortTerminalShowsThePageWholeWithTheStatusRowLast) {
  drive.write("A.TXT", fortyLinesOfMain());
  RecordingTerminal& terminal = install(24, 80);
  EXPECT_EQ(runTxtfind({"C:\\A.TXT", "\"main\""}), 0);
  TerminalModel model(24, 80);
  for (const std::string& bytes : terminal.writes) model.apply(bytes);
  // Row 24, blank under the last line written, is left out.
  expectRowsShown(model, 1, 24);
  // 44 lines written: the last report line on screen row 23, the cursor below it.
  EXPECT_EQ(model.rowText(23).substr(0, 13), "--  line 139 ");
  EXPECT_EQ(model.cursorRow(), 24);
  EXPECT_EQ(model.scrolls(), 24);  // the terminal's earlier lines, scrolled into its history once
}

// Text on row 24 is shown: the view moves down a row while it is there,
// and back once the row is blank again, every row redrawn each time.
TEST_F(TerminalRun, aShortTerminalShowsRow24WhileItHoldsText) {
  RecordingTerminal& terminal = install(24, 80);
  TerminalModel model(24, 80);
  size_t applied = 0;
  auto draw = [&] {
    backend().flushVideo();
    for (; applied < terminal.writes.size(); ++applied) model.apply(terminal.writes[applied]);
  };
  backend().takeOverScreen();
  for (int i = 1; i <= 23; ++i) {
    writeText("line " + std::to_string(i));
    endLine();
  }
  pokeCell(25, 36, 'E', 14);
  draw();
  expectRowsShown(model, 1, 24);
  EXPECT_EQ(model.cursorRow(), 24);
  writeText("READING");
  draw();
  expectRowsShown(model, 2, 0);
  EXPECT_EQ(model.rowText(23).substr(0, 8), "READING ");
  EXPECT_EQ(model.cursorRow(), 23);
  endLine();
  draw();
  expectRowsShown(model, 1, 24);
  EXPECT_EQ(model.rowText(23).substr(0, 8), "READING ");
  EXPECT_EQ(model.rowText(24).substr(35, 1), "E");
}

// What a terminal shows of `bytes`: their characters, without the escape
// sequences and control bytes.
std::string visibleText(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    } else if (b >= 0x20) {
      text += static_cast<char>(b);
    }
  }
  return text;
}

std::string writesBetween(const std::vector<std::string>& writes, size_t from, size_t to) {
  std::string bytes;
  for (size_t i = from; i < to && i < writes.size(); ++i) bytes += writes[i];
  return bytes;
}

int memoryShows(int row, const std::string& text) { return rowText(row).find(text) != std::string::npos; }
int pagePromptShown() { return memoryShows(25, "Press any key"); }

void expectSameTerminal(const TerminalModel& got, const TerminalModel& wanted, int rows, int columns) {
  for (int r = 1; r <= rows; ++r) {
    EXPECT_EQ(got.rowText(r), wanted.rowText(r)) << "row " << r;
    for (int c = 1; c <= columns; ++c)
      if (got.cell(r, c).attribute != wanted.cell(r, c).attribute) {
        ADD_FAILURE() << "row " << r << " column " << c << " has another colour";
        break;
      }
  }
}

// Shrunk at the first page to 60 x 20, the terminal shows only what it
// lacks; the key typed meanwhile waits, and once the terminal is 80 x 25
// again the same page is drawn whole from a blank terminal before the key
// turns it.
TEST_F(TerminalRun, aTerminalShrunkAtAPageHoldsTheProgramAndItsKeysUntilItFitsAgain) {
  drive.write("A.TXT", fortyLinesOfMain());
  ScriptedTerminal& terminal = install<ScriptedTerminal>(25, 80);
  const std::string line = "txtfind needs 80 x 24; this terminal is 60 x 20: enlarge it.";
  auto lineShown = [&] { return visibleText(terminal.writes.back()) == line; };
  terminal.script = {
      {pagePromptShown, "", 20, 60},
      {lineShown, "x"},
      {lineShown, "", 25, 80},
  };
  EXPECT_EQ(runTxtfind({"C:\\A.TXT", "\"main\"", "-p"}), 0);
  ASSERT_EQ(terminal.stepAt.size(), 3u);
  const std::vector<std::string>& writes = terminal.writes;
  size_t shrunk = terminal.stepAt[0];
  size_t grown = terminal.stepAt[2];
  ASSERT_LT(grown, writes.size());

  TerminalModel page(25, 80);
  page.apply(writesBetween(writes, 0, shrunk));
  EXPECT_EQ(page.rowText(23).substr(0, 13), "--  line 118 ");
  EXPECT_EQ(page.rowText(25).substr(18, 25), "Press any key to continue");

  EXPECT_EQ(visibleText(writesBetween(writes, shrunk, grown)), line);
  TerminalModel small(20, 60);
  small.apply(writesBetween(writes, shrunk, grown));
  EXPECT_EQ(small.rowText(1), line);
  for (int r = 2; r <= 20; ++r) EXPECT_EQ(small.rowText(r), std::string(60, ' ')) << "row " << r;

  // The first write after the terminal fits draws every cell of the page.
  TerminalModel redrawn(25, 80);
  redrawn.apply(writes[grown]);
  expectSameTerminal(redrawn, page, 25, 80);

  // Then the key typed while it was held turned the page.
  redrawn.apply(writesBetween(writes, grown + 1, writes.size()));
  EXPECT_EQ(redrawn.rowText(1).substr(0, 13), "--  line 119 ");
}

TEST_F(TerminalRun, anEscapeTypedWhileHeldIsTakenWhereTheProgramStands) {
  struct HoldCase {
    const char* where;
    std::vector<std::string> arguments;
    std::function<bool()> when;
    int rows;
    int columns;
    std::string line;
    int status;
    std::function<bool()> endedByEscape;  // what the program left in its screen
  };
  drive.write("A.TXT", fortyLinesOfMain());
  drive.write("ZEROS.TXT", "");
  ASSERT_EQ(truncate(drive.host("ZEROS.TXT").c_str(), 512L << 20), 0);
  const std::vector<HoldCase> table = {
      {"at the page pause, too few rows", {"C:\\A.TXT", "\"main\"", "-p"}, pagePromptShown, 20, 80,
       "txtfind needs 80 x 24; this terminal is 80 x 20: enlarge it.", 0,
       [] { return memoryShows(23, "line 118") && !memoryShows(25, "Press"); }},
      {"during a search, too few columns", {"C:\\ZEROS.TXT", "\"needle\""}, [] { return memoryShows(25, "ESC - Quit"); },
       24, 60, "txtfind needs 80 x 10; this terminal is 60 x 24: enlarge it.", 1,
       [] {
         for (int r = 1; r <= 25; ++r)
           if (memoryShows(r, "NOT FOUND")) return false;
         return !memoryShows(25, "ESC - Quit");
       }},
  };
  for (const HoldCase& c : table) {
    SCOPED_TRACE(c.where);
    ScriptedTerminal& terminal = install<ScriptedTerminal>(25, 80);
    terminal.script = {{c.when, "", c.rows, c.columns}, {nullptr, "\x1B"}};
    EXPECT_EQ(runTxtfind(c.arguments), c.status);
    ASSERT_EQ(terminal.stepAt.size(), 2u);
    EXPECT_TRUE(c.endedByEscape());
    // Nothing of the screen after the shrink: the line, then the shell under it.
    std::string after = writesBetween(terminal.writes, terminal.stepAt[0], terminal.writes.size());
    EXPECT_EQ(visibleText(after), c.line);
    TerminalModel small(c.rows, c.columns);
    small.apply(after);
    EXPECT_EQ(small.rowText(1).substr(0, c.line.size()), c.line);
    EXPECT_EQ(small.cursorRow(), 2);
    EXPECT_EQ(small.cursorColumn(), 1);
    installScriptedMachine();
  }
}

// A run that pauses, on a terminal too short for its pages: nothing of the
// screen until the terminal has 24 rows, then the first page whole.
TEST_F(TerminalRun, aPausingRunOnTwelveRowsStartsOnceTheTerminalHasTwentyFour) {
  drive.write("A.TXT", fortyLinesOfMain());
  ScriptedTerminal& terminal = install<ScriptedTerminal>(12, 80);
  const std::string line = "txtfind needs 80 x 24; this terminal is 80 x 12: enlarge it.";
  terminal.script = {
      {[&] { return !terminal.writes.empty() && visibleText(terminal.writes.back()) == line; }, "", 24, 80},
      {pagePromptShown, "\x1B"},
  };
  EXPECT_EQ(runTxtfind({"C:\\A.TXT", "\"main\"", "-p"}), 0);
  ASSERT_EQ(terminal.stepAt.size(), 2u);
  EXPECT_EQ(visibleText(writesBetween(terminal.writes, 0, terminal.stepAt[0])), line);
  TerminalModel model(24, 80);
  model.apply(writesBetween(terminal.writes, terminal.stepAt[0], terminal.stepAt[1]));
  EXPECT_EQ(model.rowText(1).substr(0, 10), std::string(10, '\xC4'));
  EXPECT_EQ(model.rowText(2).substr(0, 14), "FILE: C:\\A.TXT");
  EXPECT_EQ(model.rowText(23).substr(0, 13), "--  line 118 ");
  EXPECT_EQ(model.rowText(24).substr(18, 25), "Press any key to continue");
}

}  // namespace
