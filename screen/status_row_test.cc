// The status row: the reminder, the key help with the file name, clearing.
#include "screen/status_row.h"

#include <gtest/gtest.h>

#include "base/charset.h"

#include "machine/video.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"

// The tests draw on row 25 of a scripted machine and read back characters and attributes, mostly
// at the edges of each field, where an off-by-one would show. Text offsets count from 0 and
// columns from 1, so substr(35, 10) is columns 36 to 45. Settings and the text mode outlive a
// single call, so a test sets the place it needs before drawing.
TEST(statusRow, theReminderStandsAtColumns36To45AndMovesNothing) {
  installScriptedMachine();
  clearScreen();
  placeCursor(3, 7);
  setColour(2, 0);
  showEscLine();
  EXPECT_EQ(rowText(25).substr(35, 10), "ESC - Quit");
  EXPECT_EQ(attributesOf(25, 36, 45), repeatedAttribute(14, 10));
  EXPECT_EQ(attributesOf(25, 35, 35), repeatedAttribute(0x07, 1));
  EXPECT_EQ(settings.screen.escLineShown, 1);
  EXPECT_EQ(cursorRow(), 3);
  EXPECT_EQ(cursorColumn(), 7);
  EXPECT_EQ(currentAttribute(), 2);
  clearStatusRow();
  EXPECT_EQ(rowText(25), std::string(80, ' '));
  EXPECT_EQ(rowAttributes(25), std::string(80, '\0'));
  EXPECT_EQ(settings.screen.escLineShown, 1);
}

TEST(statusRow, theKeyHelpHasBlueBarsAndTheFileNameInLightRed) {
  installScriptedMachine();
  clearScreen();
  clearStatusRow();
  // A marker just past the name's field, which ends at column 79: it must survive the drawing,
  // colour included.
  pokeCell(25, 80, 'Z', 3);
  settings.target.placeToSearch = "C:\\DOCS\\report.txt";
  showMatchHelpLine();
  EXPECT_EQ(rowText(25).substr(1, 66),
            "ESC-Quit|<ENTER> Next Match|<SPACE> +5 Lines|<BACKSPACE> -5 Lines|");
  // The bars close the four parts of the help, 9, 19, 17 and 21 characters long from column 2,
  // hence columns 10, 29, 46 and 67.
  for (int column : {10, 29, 46, 67}) EXPECT_EQ(cellAt(25, column).attribute, 9) << column;
  EXPECT_EQ(cellAt(25, 2).attribute, 14);
  EXPECT_EQ(rowText(25).substr(67, 12), "REPORT.TXT  ");
  EXPECT_EQ(attributesOf(25, 68, 79), repeatedAttribute(12, 12));
  EXPECT_EQ(cellAt(25, 1), (Cell{' ', 0}));
  EXPECT_EQ(cellAt(25, 80), (Cell{'Z', 3}));
}

TEST(displayFileName, keepsWhatFollowsTheLastBackslash) {
  EXPECT_EQ(displayFileName("C:\\DOCS\\REPORT.TXT"), "REPORT.TXT");
  // Without a backslash the whole place is kept, drive letter and all.
  EXPECT_EQ(displayFileName("c:notes.txt"), "C:NOTES.TXT");
  installScriptedMachine();
  clearStatusRow();
  settings.target.placeToSearch = "C:\\averyveryverylongname.txt";
  showMatchHelpLine();
  EXPECT_EQ(rowText(25).substr(67, 12), "AVERYVERYVER");
  EXPECT_EQ(cellAt(25, 80), (Cell{' ', 0}));
}

TEST(showMatchHelpLine, inUtf8ShowsTheFirst12CellsOfTheNameInCharacters) {
  setUtf8Text(1);
  installScriptedMachine();
  clearScreen();
  pokeCell(25, 80, 'Z', 3);
  settings.target.placeToSearch = "C:\\DOCS\\naïve日本語テキスト.txt";
  showMatchHelpLine();
  // NAÏVE in 5 cells, then 日本語 in 6: テ would take the 12th and a 13th.
  EXPECT_EQ(cellAt(25, 68), (Cell{U'N', 12}));
  EXPECT_EQ(cellAt(25, 70), (Cell{U'Ï', 12}));
  EXPECT_EQ(cellAt(25, 73), (Cell{U'日', 12}));
  EXPECT_EQ(cellAt(25, 74), (Cell{rightOfWide, 12}));
  EXPECT_EQ(cellAt(25, 78), (Cell{rightOfWide, 12}));
  // Only the colour is checked here: the two-cell character does not fit, so the cell gets the
  // attribute and no part of the name.
  EXPECT_EQ(cellAt(25, 79).attribute, 12);
  EXPECT_EQ(cellAt(25, 80), (Cell{'Z', 3}));
  // Back to the single-byte mode, so that tests run after this one do not inherit UTF-8.
  setUtf8Text(0);
}
