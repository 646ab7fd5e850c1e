// Report lines and context lines: highlighting, blanking, and what the copy
// file receives.
#include "engine/report_line.h"

#include <gtest/gtest.h>

#include "disk/files.h"
#include "engine/match_scanner.h"
#include "machine/video.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

// The colours the walk gives each byte of `piece`: Y for yellow, r for the
// report colour.
std::string walkColours(const std::string& piece, const std::string& text) {
  installScriptedMachine();
  settings.options.searchText = text;
  settings.options.reportColour = 7;
  clearScreen();
  setColour(7, 0);
  // The texts in the cases are upper case, so both the first position and the count are taken from
  // the folded piece.
  std::string upper = foldCase(piece);
  highlightWalk(piece, upper, findFrom(1, upper, text), countOccurrences(upper, text));
  std::string colours;
  // Columns count from 1 and the walk writes from column 1, so byte c of the piece is read back at
  // column c.
  for (int c = 1; c <= static_cast<int>(piece.size()); ++c)
    colours += cellAt(1, c).attribute == 14 ? 'Y' : (cellAt(1, c).attribute == 7 ? 'r' : '?');
  return colours;
}

}  // namespace

TEST(highlightWalk, coloursALaterOccurrenceOnlyWithTwoBytesBetween) {
  // In ABxxAB the occurrence at 1 ends at 2, so at byte 4 (1 + 2 < 4) the walk moves on to 5 and
  // colours it next. In ABxAB the same step finds 4, whose test has already passed, so it stays in
  // the report colour. An empty text has length 0: no byte can lie between the two colour changes.
  struct Case {
    const char* piece;
    const char* text;
    const char* colours;
  } cases[] = {
      {"ABAB", "AB", "YYrr"},
      {"ABxxAB", "AB", "YYrrYY"},
      {"ABxAB", "AB", "YYrrr"},
      {"AAA", "AA", "YYr"},
      {"xabxxabxxab", "AB", "rYYrrYYrrYY"},
      {"abcd", "", "rrrr"},
      {"xxab", "AB", "rrYY"},
  };
  for (const Case& c : cases) EXPECT_EQ(walkColours(c.piece, c.text), c.colours) << c.piece;
}

// Each test starts on a clear screen with report colour 7 and sets only the search text and the
// options it varies.
class ReportLine : public ::testing::Test {
 protected:
  void SetUp() override {
    installScriptedMachine();
    settings.options.reportColour = 7;
    clearScreen();
  }
  void openFile(const std::string& bytes) {
    drive.write("F.BIN", bytes);
    openForReading(searchFile, "C:\\F.BIN");
  }
  TempDrive drive;
};

TEST_F(ReportLine, showsThePrefixThePieceAndAnEmptyCell) {
  settings.options.searchText = "MAIN";
  openFile("in main\r\nst\x1B\x00x");
  // This must come first: showReportLine works on the piece, match position and count left in
  // settings.scan.
  scanOnePiece();
  showReportLine();
  EXPECT_EQ(screenLine(1), "--  in main  st←");
  EXPECT_EQ(cellAt(1, 17).character, 0);  // the closing 00h, then the file's own 00h
  EXPECT_EQ(attributesOf(1, 1, 4), repeatedAttribute(14, 4));
  EXPECT_EQ(attributesOf(1, 5, 7), repeatedAttribute(7, 3));
  // The prefix fills columns 1 to 4 and "in " columns 5 to 7, so the occurrence at byte 4 starts
  // at column 8.
  EXPECT_EQ(attributesOf(1, 8, 11), repeatedAttribute(14, 4));
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(settings.scan.matchFound, 1);
}

TEST_F(ReportLine, writesEachPieceOnceToTheCopyFile) {
  settings.options.searchText = "X";
  openForAppending(copyFile, "C:\\OUT.TXT");
  settings.options.copyFileOpen = 1;
  openFile(std::string("x\r\n\x1A\x00\x1B", 6) + std::string(70, '.'));
  scanOnePiece();
  showReportLine();
  setFilePosition(searchFile, 0);  // shown again after moving back: not recorded again
  // The read ends at 70 again, which is not past copyMark, so recordOnce writes nothing.
  scanOnePiece();
  showReportLine();
  closeFile(copyFile);
  // CR, LF and 1Ah become blanks while 00h and ESC stay; 6 + 64 bytes fill the piece of 70.
  std::string piece = std::string("x   \x00\x1B", 6) + std::string(64, '.');
  EXPECT_EQ(drive.read("OUT.TXT"), "--  " + piece + "\r\n");
}

TEST_F(ReportLine, withTheScreenOffOnlyTheCopyFileReceivesIt) {
  settings.options.searchText = "X";
  settings.options.screenOff = 1;
  settings.options.pauseMatch = 1;  // no pause runs with the screen off
  openForAppending(copyFile, "C:\\OUT.TXT");
  settings.options.copyFileOpen = 1;
  openFile("ax");
  scanOnePiece();
  showReportLine();
  closeFile(copyFile);
  EXPECT_EQ(drive.read("OUT.TXT"), "--  ax\r\n");
  EXPECT_EQ(screenLine(1), "");
  // This is set outside the screen branch, so searchPieces adds no not-found line here either.
  EXPECT_EQ(settings.scan.matchFound, 1);
}

TEST_F(ReportLine, contextLinesAreGreenOrRedAndRecordTheirOccurrences) {
  settings.options.searchText = "HIT";
  openForAppending(copyFile, "C:\\OUT.TXT");
  settings.options.copyFileOpen = 1;
  // The two full pieces are 70 and 3 + 67 bytes, with the occurrence at the start of the second.
  std::string bytes = std::string(70, 'a') + "hit" + std::string(67, 'b');
  openFile(bytes);
  settings.screen.contextBlocks = 1;
  showContextLines();
  EXPECT_EQ(screenLine(1), "    " + std::string(70, 'a'));
  EXPECT_EQ(attributesOf(1, 1, 74), repeatedAttribute(2, 74));
  EXPECT_EQ(screenLine(2), "--  hit" + std::string(67, 'b'));
  EXPECT_EQ(attributesOf(2, 5, 7), repeatedAttribute(14, 3));
  EXPECT_EQ(screenLine(3), "");  // past the end: four blanks
  EXPECT_EQ(cursorRow(), 6);
  EXPECT_EQ(filePosition(searchFile), 140);
  // Plain context lines turn red when the report colour is itself green, so the two kinds stay
  // distinct.
  settings.options.reportColour = 2;
  setFilePosition(searchFile, 0);
  showContextLines();
  EXPECT_EQ(attributesOf(6, 1, 74), repeatedAttribute(4, 74));
  settings.screen.contextBlocks = 9;
  showContextLines();
  EXPECT_EQ(settings.screen.contextBlocks, 5);
  closeFile(copyFile);
  // One record remains after the second viewing, since copyMark already stood at 140.
  EXPECT_EQ(drive.read("OUT.TXT"), "--  hit" + std::string(67, 'b') + "\r\n");
}
