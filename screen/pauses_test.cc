// The page pause and the text-match pause, driven by scripted keys through
// whole runs of txtfind; the screen is read as each key wait began.
#include "screen/pauses.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/cp437.h"
#include "cli/txtfind_run.h"
#include "machine/video.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

// A file of `count` pieces: piece i begins "piece NN" and is dotted to 70
// bytes; the pieces in `hits` also hold "hit".
std::string piecesFile(int count, std::vector<int> hits) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "piece %02d", i);
    std::string piece = head;
    if (std::find(hits.begin(), hits.end(), i) != hits.end()) piece += " hit";
    piece.resize(70, '.');
    bytes += piece;
  }
  return bytes;
}

std::string rowOf(const VideoMemory& screen, int row) {
  std::string text;
  for (int c = 1; c <= screenColumns; ++c)
    text += static_cast<char>(screen.cells[(row - 1) * screenColumns + c - 1].character);
  std::string utf8 = glyphsToUtf8(text);
  while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
  return utf8;
}

// The number of the piece shown on `row` of `screen`, or -1.
int pieceOn(const VideoMemory& screen, int row) {
  std::string text = rowOf(screen, row);
  size_t at = text.find("piece ");
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + 6, 2));
}

std::vector<int> everyPiece(int count) {
  std::vector<int> all;
  for (int i = 0; i < count; ++i) all.push_back(i);
  return all;
}

}  // namespace

class Pauses : public ::testing::Test {
 protected:
  void SetUp() override { machine = &installScriptedMachine(); }
  int run(const std::string& tail) { return runTxtfind({tail}); }
  // A key typed only once the program waits for it, so that the screen of
  // the pause is recorded before it.
  void late(const std::string& key) { machine->pressKey(key, 1 << 30); }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(Pauses, thePagePausePromptsAfter23LinesAndAnyKeyClearsTheScreen) {
  drive.write("F.TXT", piecesFile(50, everyPiece(50)));
  late("x");
  late("\x1B");
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -p"), 0);
  ASSERT_EQ(machine->screensAtKeyWaits.size(), 2u);
  const VideoMemory& first = machine->screensAtKeyWaits[0];
  EXPECT_EQ(pieceOn(first, 5), 0);
  EXPECT_EQ(pieceOn(first, 23), 18);  // header 4 lines + 19 report lines
  EXPECT_EQ(rowOf(first, 24), "");
  EXPECT_EQ(rowOf(first, 25).substr(18), "Press any key to continue      ESC to Quit");
  EXPECT_EQ(first.cells[24 * 80 + 18].attribute, 14);
  EXPECT_EQ(first.cells[24 * 80 + 70].attribute, 14);
  const VideoMemory& second = machine->screensAtKeyWaits[1];
  EXPECT_EQ(pieceOn(second, 1), 19);  // after the key, the next line is on row 1
  EXPECT_EQ(pieceOn(second, 23), 41);
  EXPECT_EQ(rowOf(second, 24), "");
  // ESC at the second pause ends the search with the status row blanked.
  EXPECT_EQ(screenLine(25), "");
}

TEST_F(Pauses, withoutThePagePauseTheReportAreaScrolls) {
  drive.write("G.TXT", piecesFile(40, everyPiece(30)));
  EXPECT_EQ(run("C:\\G.TXT \"hit\""), 0);
  EXPECT_TRUE(machine->screensAtKeyWaits.empty());
  EXPECT_EQ(pieceOn(videoMemory(), 23), 29);
}

TEST_F(Pauses, sevenBackspacesWidenThenMoveTheViewAsTheTableSays) {
  drive.write("F.TXT", piecesFile(60, {39}));
  late("\b");
  machine->pressKeys({"\b", "\b", "\b", "\b", "\b", "\b", "\r"});
  late("\x1B");
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -tp"), 0);
  const auto& screens = machine->screensAtKeyWaits;
  ASSERT_EQ(screens.size(), 9u);
  // The help line stands on row 25 at the pause.
  EXPECT_EQ(rowOf(screens[0], 25).substr(1, 8), "ESC-Quit");
  EXPECT_EQ(rowOf(screens[0], 25).substr(67), "F.TXT");
  struct View {
    int firstRow, firstPiece, lastRow, lastPiece;
  } views[] = {
      {1, 35, 5, 39},   {1, 30, 10, 39},  {1, 25, 15, 39}, {1, 20, 20, 39},
      {1, 17, 23, 39},  {1, 12, 23, 34},  {1, 7, 23, 29},
  };
  for (int press = 0; press < 7; ++press) {
    const View& v = views[press];
    EXPECT_EQ(pieceOn(screens[press + 1], v.firstRow), v.firstPiece) << press + 1;
    EXPECT_EQ(pieceOn(screens[press + 1], v.lastRow), v.lastPiece) << press + 1;
    EXPECT_EQ(pieceOn(screens[press + 1], v.lastRow + 1), -1) << press + 1;
  }
  // ENTER after the seventh goes on from two steps before the reported
  // piece's end, so the piece is read and reported again.
  EXPECT_EQ(pieceOn(screens[8], 24), -1);
  EXPECT_EQ(rowOf(screens[8], 23).substr(0, 12), "--  piece 39");
}

TEST_F(Pauses, backspacesThatMoveBackOverReportedPiecesHaveThemReportedAgain) {
  // Pieces 5 and 6 hold the text. ENTER at 5 pauses at 6; two BACKSPACEs
  // go back to the start (pieces 0 to 4 shown, the position at 350); ENTER
  // then reads piece 5 again, and reports it and 6 again, pausing on each.
  drive.write("F.TXT", piecesFile(8, {5, 6}));
  for (const char* key : {"\r", "\b", "\b", "\r", "\r", "\r"}) late(key);
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -tp"), 0);
  const auto& screens = machine->screensAtKeyWaits;
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_EQ(rowOf(screens[0], 5).substr(0, 16), "--  piece 05 hit");
  EXPECT_EQ(rowOf(screens[1], 6).substr(0, 16), "--  piece 06 hit");
  EXPECT_EQ(pieceOn(screens[3], 1), 0);
  EXPECT_EQ(pieceOn(screens[3], 5), 4);
  EXPECT_EQ(rowOf(screens[4], 6).substr(0, 16), "--  piece 05 hit");
  EXPECT_EQ(rowOf(screens[5], 7).substr(0, 16), "--  piece 06 hit");
}

TEST_F(Pauses, aMatchInTheFirst350BytesShowsTheFirstFivePieces) {
  drive.write("F.TXT", piecesFile(20, {2}));
  late("\b");
  machine->pressKeys({"\b", "\x1B"});
  run("C:\\F.TXT \"hit\" -tp");
  const auto& screens = machine->screensAtKeyWaits;
  ASSERT_EQ(screens.size(), 3u);
  for (int s : {1, 2}) {
    EXPECT_EQ(pieceOn(screens[s], 1), 0) << s;
    EXPECT_EQ(pieceOn(screens[s], 5), 4) << s;
    EXPECT_EQ(rowOf(screens[s], 3).substr(0, 4), "--  ") << s;
    EXPECT_EQ(pieceOn(screens[s], 6), -1) << s;
  }
}

TEST_F(Pauses, aMatchInTheLastPieceDoesNotWaitInTxtfind) {
  drive.write("F.TXT", piecesFile(5, {4}));
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -tp"), 0);
  EXPECT_TRUE(machine->screensAtKeyWaits.empty());
  EXPECT_EQ(screenLine(25), "");
}

TEST_F(Pauses, aFileShorterThan350BytesIsShownWholeAndThePauseEnds) {
  drive.write("F.TXT", piecesFile(3, {1}));
  late("\b");
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -tp"), 0);
  const VideoMemory& screen = videoMemory();
  EXPECT_EQ(pieceOn(screen, 1), 0);
  EXPECT_EQ(pieceOn(screen, 3), 2);
  EXPECT_EQ(rowOf(screen, 4), "");  // four blanks for the pieces past the end
  EXPECT_EQ(cursorRow(), 6);
  EXPECT_EQ(machine->keysLeft(), 0);
}

TEST_F(Pauses, spaceShowsFiveMoreLinesAndEnterResumesAfterThem) {
  drive.write("F.TXT", piecesFile(20, {2, 5, 9}));
  drive.write("OUT.TXT", "");
  late(" ");
  machine->pressKey("\r");
  late("\x1B");
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -tp /C:\\OUT.TXT"), 0);
  const auto& screens = machine->screensAtKeyWaits;
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(pieceOn(screens[1], 5), 2);
  EXPECT_EQ(pieceOn(screens[1], 6), 3);
  EXPECT_EQ(pieceOn(screens[1], 10), 7);
  // Piece 5 was shown as a context line and is not reported again; the next
  // pause is at piece 9.
  EXPECT_EQ(pieceOn(screens[2], 11), 9);
  std::string copy = drive.read("OUT.TXT");
  EXPECT_NE(copy.find("--  piece 02 hit"), std::string::npos);
  EXPECT_NE(copy.find("--  piece 05 hit"), std::string::npos);
  EXPECT_LT(copy.find("piece 05"), copy.find("piece 09"));
  EXPECT_EQ(copy.find("piece 03"), std::string::npos);
}

TEST_F(Pauses, backingUpAddsNothingToTheCopyFile) {
  drive.write("F.TXT", piecesFile(20, {12}));
  machine->pressKeys({"\b", "\b", "\r", "\x1B"});
  run("C:\\F.TXT \"hit\" -tp /C:\\OUT.TXT");
  std::string copy = drive.read("OUT.TXT");
  EXPECT_EQ(copy.find("piece 12"), copy.rfind("piece 12"));
}

TEST_F(Pauses, lettersCursorKeysAndFunctionKeysDoNothing) {
  drive.write("F.TXT", piecesFile(20, {12}));
  late("a");
  machine->pressKeys({"7", std::string("\0H", 2), std::string("\0;", 2), "\r"});
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -tp"), 0);
  const auto& screens = machine->screensAtKeyWaits;
  ASSERT_EQ(screens.size(), 5u);
  for (const VideoMemory& screen : screens) EXPECT_EQ(pieceOn(screen, 5), 12);
  EXPECT_EQ(screenLine(25), "");
}

TEST_F(Pauses, thePagePauseIsIgnoredWithTheTextMatchPause) {
  drive.write("F.TXT", piecesFile(40, everyPiece(26)));
  for (int i = 0; i < 26; ++i) late("\r");
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -p -tp"), 0);
  EXPECT_EQ(machine->screensAtKeyWaits.size(), 26u);
}

TEST_F(Pauses, throughAPipeNoPauseWaits) {
  machine = &installScriptedMachine(0);
  drive.write("F.TXT", piecesFile(40, {3, 30}));
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -tp"), 0);
  EXPECT_EQ(run("C:\\F.TXT \"hit\" -p"), 0);
  EXPECT_TRUE(machine->screensAtKeyWaits.empty());
}

namespace {

// The steps of one text-match pause on keys already waiting, the searched
// file standing at `position` of `length`: the context display that each
// showContext asks for is played as the search plays it (at most 5 blocks
// of 5 pieces from where the step says), and the read position moved by it.
struct PauseRun {
  std::vector<int64_t> froms;  // where each showContext asked the lines from
  PauseAction last = PauseAction::showContext;
  int64_t position = 0;
};

PauseRun pauseOn(int64_t position, int64_t length) {
  PauseRun run;
  MatchPause pause;
  for (;;) {
    PauseStep step = matchPause(pause, position, position >= length);
    if (step.action != PauseAction::showContext) {
      run.last = step.action;
      run.position = position;
      return run;
    }
    run.froms.push_back(step.from);
    if (settings.screen.contextBlocks > 5) settings.screen.contextBlocks = 5;
    position = std::min(length, step.from + 350 * settings.screen.contextBlocks);
  }
}

}  // namespace

TEST(matchPause, backspacesAskForWiderThenEarlierViewsAsTheTableSays) {
  installScriptedMachine().pressKeys({"\b", "\b", "\b", "\b", "\b", "\b", "\b", " ", "\b", "\r"});
  const int64_t p = 40 * 70;  // just behind the reported piece
  PauseRun run = pauseOn(p, 100 * 70);
  EXPECT_EQ(run.froms, (std::vector<int64_t>{p - 350, p - 700, p - 1050, p - 1400, p - 1750, p - 2100, p - 2450,
                                             // SPACE: the next 5 lines from where the view ends;
                                             // BACKSPACE after it is one block wide again
                                             p - 700, p - 700}));
  EXPECT_EQ(run.last, PauseAction::goOn);
  EXPECT_EQ(run.position, p - 350);  // ENTER goes on from where the viewing left it
  // At the start of the file every BACKSPACE asks for the first 5 pieces.
  installScriptedMachine().pressKeys({"\b", "\b", "\b", "\r"});
  EXPECT_EQ(pauseOn(2 * 70, 100 * 70).froms, (std::vector<int64_t>{0, 0, 0}));
}

TEST(matchPause, endsAsEachKeyAndTheEndOfTheFileSay) {
  struct Case {
    const char* what;
    int interactive;
    int waiting;  // 1: the keys are typed before the pause looks, 0: only a wait sees them
    std::vector<std::string> keys;
    int atEnd;
    PauseAction action;
    int keyWaits;
    int keysLeft;
  } cases[] = {
      {"ENTER", 0, 0, {"\r", "x"}, 0, PauseAction::goOn, 1, 1},
      {"ENTER typed ahead", 0, 1, {"\r", "x"}, 0, PauseAction::goOn, 0, 1},
      {"ESC", 0, 0, {"\x1B"}, 0, PauseAction::endSearch, 1, 0},
      {"ESC in txtfindp", 1, 0, {"\x1B"}, 0, PauseAction::endSearch, 1, 0},
      {"letters and function keys, then ENTER", 0, 0, {"a", std::string("\0;", 2), "\r"}, 0, PauseAction::goOn, 3, 0},
      {"the end of the file in txtfind: no wait", 0, 0, {"x"}, 1, PauseAction::goOn, 0, 1},
      {"the end of the file in txtfindp: one key, ESC too", 1, 0, {"\x1B", "x"}, 1, PauseAction::goOn, 1, 1},
      {"ESC typed ahead at the end of the file", 1, 1, {"\x1B", "x"}, 1, PauseAction::endSearch, 0, 1},
  };
  for (const Case& c : cases) {
    ScriptedBackend& machine = installScriptedMachine();
    settings.interactive = c.interactive;
    settings.options.reportColour = 3;
    clearScreen();
    settings.target.placeToSearch = "C:\\DOCS\\F.TXT";
    settings.screen.escLineShown = 1;
    for (const std::string& key : c.keys) machine.pressKey(key, c.waiting ? 0 : 1 << 30);
    MatchPause pause;
    PauseStep step = matchPause(pause, 700, c.atEnd);
    EXPECT_EQ(step.action, c.action) << c.what;
    EXPECT_EQ(int(machine.screensAtKeyWaits.size()), c.keyWaits) << c.what;
    EXPECT_EQ(machine.keysLeft(), c.keysLeft) << c.what;
    if (c.action == PauseAction::goOn) {
      // The pause is over: row 25 blank, the reminder to be drawn again.
      EXPECT_EQ(screenLine(25), "") << c.what;
      EXPECT_EQ(settings.screen.escLineShown, 0) << c.what;
    } else {
      // Ending the search is the search's: the key help stays until then.
      EXPECT_EQ(screenLine(25).substr(1, 8), "ESC-Quit") << c.what;
      EXPECT_EQ(screenLine(25).substr(67), "F.TXT") << c.what;
    }
  }
  // Without a screen the pause asks nothing and shows nothing.
  installScriptedMachine(0);
  MatchPause pause;
  EXPECT_EQ(matchPause(pause, 700, 0).action, PauseAction::goOn);
}

TEST(pagePause, givesEndSearchForEscAndGoOnForAnyOtherKey) {
  struct Case {
    std::string key;
    PauseAction action;
    int cleared;
  } cases[] = {
      {"\x1B", PauseAction::endSearch, 0}, {"x", PauseAction::goOn, 1}, {std::string("\0Q", 2), PauseAction::goOn, 1}};
  for (const Case& c : cases) {
    ScriptedBackend& machine = installScriptedMachine();
    settings.options.pausePage = 1;
    clearScreen();
    writeLineText("a line");
    EXPECT_EQ(pagePause(), PauseAction::goOn);  // not on row 24: no pause
    placeCursor(24, 1);
    machine.pressKey(c.key);
    EXPECT_EQ(pagePause(), c.action);
    EXPECT_EQ(screenLine(1), c.cleared ? "" : "a line");
    EXPECT_EQ(cursorRow(), c.cleared ? 1 : 24);
  }
}
