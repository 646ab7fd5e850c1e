// The per-file driver: header, not-found line, progress indicator, ESC
// between pieces, and the copy file.
#include "engine/search_driver.h"

#include <gtest/gtest.h>

#include "base/charset.h"
#include "base/cp437.h"
#include "base/errors.h"
#include "disk/files.h"
#include "engine/match_scanner.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

class SearchDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = &installScriptedMachine();
    settings.options.reportColour = 7;
    clearScreen();
  }
  SearchEnd search(const std::string& name, const std::string& bytes) {
    drive.write(name, bytes);
    settings.target.placeToSearch = "c:\\" + name;
    openForReading(searchFile, settings.target.placeToSearch);
    settings.scan.copyMark = 0;
    const SearchEnd end = searchOneFile();
    closeFile(searchFile);
    return end;
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(SearchDriver, writesTheHeaderInItsColoursThenTheNotFoundLine) {
  settings.options.searchText = "ZZ";
  search("a.txt", "nothing here");
  EXPECT_EQ(screenLine(1), "──────────────────────────────────────────────────");
  EXPECT_EQ(attributesOf(1, 1, 50), repeatedAttribute(2, 50));
  EXPECT_EQ(screenLine(2), "FILE: C:\\A.TXT");
  EXPECT_EQ(attributesOf(2, 1, 6), repeatedAttribute(9, 6));
  EXPECT_EQ(attributesOf(2, 7, 14), repeatedAttribute(12, 8));
  EXPECT_EQ(screenLine(3), "SEARCHING FOR ** ZZ **");
  EXPECT_EQ(attributesOf(3, 1, 17), repeatedAttribute(9, 17));
  EXPECT_EQ(attributesOf(3, 18, 19), repeatedAttribute(14, 2));
  EXPECT_EQ(attributesOf(3, 20, 22), repeatedAttribute(9, 3));
  EXPECT_EQ(cellAt(4, 1), (Cell{' ', 7}));
  EXPECT_EQ(screenLine(5), "ZZ --NOT FOUND");
  EXPECT_EQ(attributesOf(5, 1, 14), repeatedAttribute(7, 14));
  EXPECT_EQ(cursorRow(), 6);
  EXPECT_EQ(rowText(25).substr(35, 10), "ESC - Quit");
}

TEST_F(SearchDriver, anEmptyFileGetsItsHeaderAndTheNotFoundLine) {
  settings.options.searchText = "";
  search("E.TXT", "");
  EXPECT_EQ(screenLine(5), " --NOT FOUND");
}

TEST_F(SearchDriver, anEmptyTextReportsEveryNonEmptyPiece) {
  settings.options.searchText = "";
  search("E.TXT", std::string(140, 'q'));
  EXPECT_EQ(screenLine(5), "--  " + std::string(70, 'q'));
  EXPECT_EQ(screenLine(6), "--  " + std::string(70, 'q'));
  EXPECT_EQ(screenLine(7), "");
  EXPECT_EQ(attributesOf(5, 5, 74), repeatedAttribute(7, 70));
}

TEST_F(SearchDriver, theIndicatorMovesEvery30PiecesOfFilesOver20000Bytes) {
  settings.options.searchText = "ZZ";
  struct Case {
    int length;
    Cell at76, at77;
  } cases[] = {
      {20000, {' ', 0}, {' ', 0}},          // never shown: the cells stay invisible
      {20001, {0xDF, 4}, {0xDC, 2}},        // 286 pieces: nine steps
      {21000, {0xDC, 4}, {0xDF, 2}},        // 300 pieces: ten steps
  };
  for (const Case& c : cases) {
    pokeCell(25, 76, ' ', 7);
    pokeCell(25, 77, ' ', 7);
    search("BIG.BIN", std::string(c.length, 'x'));
    EXPECT_EQ(cellAt(25, 76), c.at76) << c.length;
    EXPECT_EQ(cellAt(25, 77), c.at77) << c.length;
  }
}

TEST_F(SearchDriver, theCellsOfAnEarlierIndicatorBecomeInvisibleAtTheFirstPiece) {
  settings.options.searchText = "ZZ";
  pokeCell(25, 76, 0xDF, 4);
  pokeCell(25, 77, 0xDC, 2);
  search("SMALL.TXT", "tiny");
  EXPECT_EQ(cellAt(25, 76), (Cell{0xDF, 0}));
  EXPECT_EQ(cellAt(25, 77), (Cell{0xDC, 0}));
}

TEST_F(SearchDriver, withACopyFileTxtfindShowsNoReminder) {
  settings.options.searchText = "ZZ";
  openForAppending(copyFile, "C:\\OUT.TXT");
  settings.options.copyFileOpen = 1;
  search("A.TXT", "zz top");
  closeFile(copyFile);
  EXPECT_EQ(rowText(25), std::string(80, ' '));
  const std::string rule(50, '\xC4');
  EXPECT_EQ(drive.read("OUT.TXT"), std::string("\0\r\n", 3) + rule + "\r\nFILE: C:\\A.TXT\r\n" +
                                       "SEARCHING FOR ** ZZ **\r\n \r\n--  zz top\r\n");
}

TEST_F(SearchDriver, withTheScreenOffOnlyTheCopyFileReceivesTheReport) {
  settings.options.searchText = "ZZ";
  settings.options.screenOff = 1;
  openForAppending(copyFile, "C:\\OUT.TXT");
  settings.options.copyFileOpen = 1;
  search("A.TXT", "nothing");
  closeFile(copyFile);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenLine(row), "") << row;
  EXPECT_EQ(rowAttributes(25), std::string(80, '\x07'));  // not even the indicator cells
  const std::string rule(50, '\xC4');
  EXPECT_EQ(drive.read("OUT.TXT"), std::string("\0\r\n", 3) + rule + "\r\nFILE: C:\\A.TXT\r\n" +
                                       "SEARCHING FOR ** ZZ **\r\n \r\nZZ --NOT FOUND\r\n");
}

TEST_F(SearchDriver, otherKeysTypedDuringASearchAreThrownAway) {
  settings.options.searchText = "ZZ";
  machine->pressKeys({"a", "\0H", "b"});
  search("A.TXT", std::string(300, 'x'));
  EXPECT_EQ(machine->keysLeft(), 0);
  EXPECT_EQ(screenLine(5), "ZZ --NOT FOUND");
}

TEST_F(SearchDriver, oneWaitingKeyIsTakenAPieceAndEscEndsTheTaking) {
  settings.options.searchText = "ZZ";
  struct Case {
    int pieces;
    std::vector<std::string> keys;
    int keysLeft;
  } cases[] = {
      {1, {"a", "y"}, 1},                    // "y" is left for "Search another? (Y/N)"
      {3, {"a", "b", "c", "d", "e"}, 2},     // a run of three clean pieces takes three
      {3, {"a", "b", "c"}, 0},
  };
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    settings.options.searchText = "ZZ";
    machine->pressKeys(c.keys);
    search("K.TXT", std::string(size_t(70 * c.pieces), 'x'));
    EXPECT_EQ(machine->keysLeft(), c.keysLeft) << c.pieces << " pieces, " << c.keys.size() << " keys";
  }
  // ESC among them ends the search there, the keys after it left waiting.
  machine = &installScriptedMachine();
  settings.options.searchText = "ZZ";
  machine->pressKeys({"a", "\x1B", "b"});
  EXPECT_EQ(search("K.TXT", std::string(700, 'x')), SearchEnd::escapeInFile);
  EXPECT_EQ(machine->keysLeft(), 1);
  EXPECT_EQ(screenLine(5), "");  // no not-found line: the file was not searched to its end
}

TEST_F(SearchDriver, saysHowTheSearchStoppedAndStopsThere) {
  // 30 lines of the text: the page pause comes after 23 lines, the
  // text-match pause after the first report line.
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "a main line" + std::string(59, '.');
  struct Case {
    const char* what;
    int pausePage, pauseMatch;
    std::vector<std::string> keys;  // seen only by the pauses' waits
    SearchEnd end;
    int reportLines;  // report lines on the screen at the end
  } cases[] = {
      {"no pause", 0, 0, {}, SearchEnd::finished, 23},
      {"ESC at the page pause", 1, 0, {"\x1B"}, SearchEnd::escapeAtPause, 19},
      {"a key, then ESC at the next page", 1, 0, {"x", "\x1B"}, SearchEnd::finished, 11},
      {"ESC at the text-match pause", 0, 1, {"\x1B"}, SearchEnd::escapeAtPause, 1},
      {"ENTER, then ESC", 0, 1, {"\r", "\x1B"}, SearchEnd::escapeAtPause, 2},
  };
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    settings.options.reportColour = 7;
    clearScreen();
    settings.options.searchText = "MAIN";
    settings.options.pausePage = c.pausePage;
    settings.options.pauseMatch = c.pauseMatch;
    for (const std::string& key : c.keys) machine->pressKey(key, 1 << 30);
    EXPECT_EQ(search("L.TXT", lines), c.end) << c.what;
    int reported = 0;
    for (int row = 1; row <= 24; ++row) reported += screenLine(row).rfind("--  a main line", 0) == 0;
    EXPECT_EQ(reported, c.reportLines) << c.what;
  }
}

namespace {

// The pieces of `bytes` in which `text` (folded) begins, found the plain
// way: each piece folded with the bytes after it that the text may run on
// into.
std::vector<std::string> piecesHolding(const std::string& bytes, const std::string& text) {
  std::vector<std::string> found;
  for (size_t at = 0; at < bytes.size(); at += 70) {
    const size_t p = foldCase(bytes.substr(at, 70 + (text.empty() ? 0 : text.size() - 1))).find(text);
    if (p != std::string::npos && p < 70) found.push_back(bytes.substr(at, 70));
  }
  return found;
}

}  // namespace

TEST_F(SearchDriver, reportsTheSamePiecesAsAPlainScanAcrossBufferBoundaries) {
  // Large enough to refill the read buffer several times, with matches
  // sparse and dense, across piece boundaries and at the very end.
  std::string bytes;
  unsigned seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < 700000; ++i) {
    unsigned r = next() >> 16;
    bytes += "aAbB \x82\x90x"[r % 8];
  }
  for (size_t at = 262100; at < 262200; at += 13) bytes.replace(at, 3, "aBa");
  bytes.replace(bytes.size() - 3, 3, "ABA");
  for (const std::string& text :
       std::vector<std::string>{"ABA", "BAB", "A\x90", " ", "ABAB\x90", std::string(71, 'A')}) {
    installScriptedMachine(0);
    settings.options.searchText = text;
    search("R.BIN", bytes);
    std::vector<std::string> expected;
    for (const std::string& piece : piecesHolding(bytes, text))
      expected.push_back(glyphsToUtf8("--  " + blankControls(piece) + std::string(1, '\0')));
    std::vector<std::string> reported;
    for (const std::string& line : static_cast<ScriptedBackend&>(backend()).output)
      if (line.rfind("--  ", 0) == 0) reported.push_back(line);
    EXPECT_EQ(reported.size(), expected.size()) << text;
    EXPECT_TRUE(reported == expected) << text;
  }
}

// In UTF-8 the pieces that hold a text are those whose bytes, folded as UTF-8
// from the piece's start, hold it: the same with runs of clean pieces and
// the threads' looks as piece by piece.
TEST_F(SearchDriver, findsUtf8LettersInEitherCaseWhereTheirPiecesHoldThem) {
  setUtf8Text(1);
  auto piece = [](std::string text) {
    text.resize(70, '.');
    return text;
  };
  std::string cut = piece("");
  cut.replace(66, 4, "caf\xC3");  // the é of "café" cut by the end of the piece
  const std::string bytes = piece("Un café au lait") + piece("nothing") + piece("CAFÉ NOIR, Café") + cut +
                            "\xA9 crème" + piece("") + piece("привет and ПРИВЕТ") + piece("STRASSE") +
                            piece("Straße") + piece("ä is no å") + piece("日本語のテキスト") + piece("€ 5") +
                            piece("σ") + piece("ς") + piece("Σ") + piece("Привет");
  struct Row {
    std::string typed;
    int pieces;
  };
  // (The é cut by the end of its piece: "café" runs on into the next.)
  const Row rows[] = {{"café", 3},   {"CAFÉ", 3}, {"crème", 1}, {"привет", 2}, {"straße", 1},
                      {"strasse", 1}, {"å", 1},    {"Ä", 1},     {"テキスト", 1}, {"€", 1},
                      // Three forms fold to Σ; "привет" in three cases.
                      {"ς", 3},      {"ПРИВЕТ", 2}, {"пРиВеТ", 2}};
  for (const Row& row : rows) {
    const std::string text = foldCase(row.typed);
    const std::vector<std::string> expected = piecesHolding(bytes, text);
    EXPECT_EQ(int(expected.size()), row.pieces) << row.typed;
    for (int byPiece : {0, 1}) {
      installScriptedMachine(0);
      setPieceByPiece(byPiece);
      settings.options.searchText = text;
      search("U.TXT", bytes);
      int reported = 0;
      for (const std::string& line : static_cast<ScriptedBackend&>(backend()).output)
        reported += line.rfind("--  ", 0) == 0;
      EXPECT_EQ(reported, row.pieces) << row.typed << (byPiece ? ", piece by piece" : "");
    }
  }
  setPieceByPiece(0);
  setUtf8Text(0);
}

// In UTF-8 the report line shows the piece's characters, the occurrences
// yellow over the cells of their bytes, and the copy file is one UTF-8 text.
TEST_F(SearchDriver, inUtf8HighlightsTheCellsOfEachOccurrenceAndRecordsUtf8) {
  setUtf8Text(1);
  settings.options.searchText = foldCase("café");
  openForAppending(copyFile, "C:\\OUT.TXT");
  settings.options.copyFileOpen = 1;
  search("naïve.txt", "Un café, 日本 CAFÉ\xC3");
  closeFile(copyFile);
  EXPECT_EQ(screenLine(2), "FILE: C:\\NAÏVE.TXT");
  EXPECT_EQ(screenLine(3), "SEARCHING FOR ** CAFÉ **");
  EXPECT_EQ(screenLine(5), "--  Un café, 日本 CAFÉ├");
  // "--  Un " then café (4 cells) yellow, ", 日本 " (日 and 本 two cells each), CAFÉ yellow.
  EXPECT_EQ(attributesOf(5, 1, 4), repeatedAttribute(14, 4));
  EXPECT_EQ(attributesOf(5, 5, 7), repeatedAttribute(7, 3));
  EXPECT_EQ(attributesOf(5, 8, 11), repeatedAttribute(14, 4));
  EXPECT_EQ(attributesOf(5, 12, 18), repeatedAttribute(7, 7));
  EXPECT_EQ(attributesOf(5, 19, 22), repeatedAttribute(14, 4));
  EXPECT_EQ(cellAt(5, 14), (Cell{U'日', 7}));
  EXPECT_EQ(cellAt(5, 15), (Cell{rightOfWide, 7}));
  EXPECT_EQ(cellAt(5, 23), (Cell{U'├', 7}));
  std::string rule;
  for (int i = 0; i < 50; ++i) rule += "─";
  EXPECT_EQ(drive.read("OUT.TXT"), std::string("\0\r\n", 3) + rule + "\r\nFILE: C:\\NAÏVE.TXT\r\n" +
                                       "SEARCHING FOR ** CAFÉ **\r\n \r\n--  Un café, 日本 CAFÉ\xC3\r\n");
  setUtf8Text(0);
}

TEST_F(SearchDriver, inUtf8ReportsTheSamePiecesAsAPlainScanAcrossBufferBoundaries) {
  setUtf8Text(1);
  std::string bytes;
  unsigned seed = 11;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  static const char* const tokens[] = {"a", "B", "é", "É", "σ", "ς", "Σ", "р", "Р", " ", "\xC3", "x"};
  while (bytes.size() < 700000) bytes += tokens[(next() >> 16) % 12];
  for (const std::string& typed : std::vector<std::string>{"éσ", "ς", "рР", "aé", "ÉÉ", "Σa"}) {
    installScriptedMachine(0);
    const std::string text = foldCase(typed);
    settings.options.searchText = text;
    search("R.BIN", bytes);
    size_t expected = piecesHolding(bytes, text).size();
    size_t reported = 0;
    for (const std::string& line : static_cast<ScriptedBackend&>(backend()).output) reported += line.rfind("--  ", 0) == 0;
    EXPECT_GT(expected, 0u) << typed;
    EXPECT_EQ(reported, expected) << typed;
  }
  setUtf8Text(0);
}
