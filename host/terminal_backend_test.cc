// The terminal backend run whole with txtfind: every write it makes goes to
// a test terminal, its clock moves on at every look, and the terminal's size
// is the test's. What each frame leaves on the terminal is checked.
#include "host/terminal_backend.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/txtfind_run.h"
#include "dos/video.h"
#include "engine/run_settings.h"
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

class TerminalRun : public ::testing::Test {
 protected:
  RecordingTerminal& install(int rows, int columns) {
    auto terminal = std::make_unique<RecordingTerminal>(rows, columns);
    RecordingTerminal& ref = *terminal;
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

}  // namespace
