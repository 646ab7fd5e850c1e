// The console over the video memory: scrolling, wrapping, clearing, and the
// status row that scrolling never touches.
#include "machine/video.h"

#include <gtest/gtest.h>

#include "base/charset.h"
#include "tests/support/scripted_machine.h"

TEST(console, aLineEndOnRow24ScrollsTheReportAreaAndKeepsRow25) {
  installScriptedMachine();
  clearScreen();
  pokeCell(25, 36, 'E', 14);
  for (int i = 1; i <= 24; ++i) writeLineText("line " + std::to_string(i));
  EXPECT_EQ(screenLine(1), "line 2");
  EXPECT_EQ(screenLine(23), "line 24");
  EXPECT_EQ(screenLine(24), "");
  EXPECT_EQ(cellAt(25, 36), (Cell{'E', 14}));
  EXPECT_EQ(cursorRow(), 24);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST(console, theScrolledInRowIsBlankInTheCurrentColour) {
  installScriptedMachine();
  clearScreen();
  placeCursor(24, 1);
  setColour(2, 1);
  endLine();
  EXPECT_EQ(attributesOf(24, 1, 80), repeatedAttribute(0x12, 80));
}

TEST(console, textPastColumn80GoesOnAtTheNextRowWithoutAnExtraLine) {
  installScriptedMachine();
  clearScreen();
  writeLineText(std::string(80, 'a'));
  writeLineText(std::string(81, 'b'));
  EXPECT_EQ(screenLine(1), std::string(80, 'a'));
  EXPECT_EQ(screenLine(2), std::string(80, 'b'));
  EXPECT_EQ(screenLine(3), "b");
  EXPECT_EQ(cursorRow(), 4);
}

TEST(console, clearingBlanksAllRowsInTheCurrentColourAndHomesTheCursor) {
  installScriptedMachine();
  pokeCell(25, 1, 'X', 14);
  setColour(30, 0);
  clearScreen();
  EXPECT_EQ(cellAt(25, 1), (Cell{' ', 0x8E}));
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST(console, everyByteShowsAsItsGlyph) {
  installScriptedMachine();
  clearScreen();
  writeText(std::string("\x00\x01\x1B\x7F\xC4\xDB", 6));
  EXPECT_EQ(screenLine(1), " ☺←⌂─█");
}

TEST(console, beforeTheScreenIsTakenOverLinesGoToThePlainOutput) {
  ScriptedBackend& machine = installScriptedMachine();
  writeLineText("first \xC4");
  writeText("second");
  clearScreen();
  writeLineText("on the screen only");
  EXPECT_EQ(machine.output, (std::vector<std::string>{"first ─", "second"}));
}

TEST(console, withoutAScreenEveryLineGoesWholeToThePlainOutput) {
  ScriptedBackend& machine = installScriptedMachine(0);
  clearScreen();
  writeLineText(std::string("a\x00", 2));
  writeLineText(std::string(85, 'x'));
  // A line written in parts, past column 80 (a long file header).
  writeText("FILE: ");
  writeLineText("C:\\" + std::string(90, 'N'));
  writeTextLine("--  ", std::string(70, 'p'), std::string("\0", 1));
  writeText(std::string(160, 'w'));
  finishPlainOutput();
  EXPECT_EQ(machine.output, (std::vector<std::string>{"a ", std::string(85, 'x'), "FILE: C:\\" + std::string(90, 'N'),
                                                       "--  " + std::string(70, 'p') + " ", std::string(160, 'w')}));
  // The screen itself still wraps: the cursor went on a row for each 80.
  EXPECT_EQ(cursorRow(), 8);
}

// In UTF-8 a cell holds a character: text from outside the program is shown
// character by character, the program's own bytes as their glyphs.
TEST(console, inUtf8ShowsEachCharacterInItsCellsAndEveryStrayByteAsItsGlyph) {
  setUtf8Text(1);
  installScriptedMachine();
  clearScreen();
  writeCharacters("é€日x\xC3(e\xCC\x81\x80");
  const std::vector<Cell> expected = {{U'é', 7}, {U'€', 7}, {U'日', 7}, {rightOfWide, 7}, {U'x', 7},
                                      {U'├', 7}, {U'(', 7}, {U'e', 7}, {U'\uFFFD', 7}, {U'Ç', 7}};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(cellAt(1, int(i) + 1), expected[i]) << i;
  EXPECT_EQ(cursorColumn(), 11);
  EXPECT_EQ(screenLine(1), "é€日x├(e\uFFFDÇ");
  // The program's own bytes stay glyphs: a rule and a box corner.
  placeCursor(2, 1);
  writeText("\xC4\xC9\xCD\xBB");
  EXPECT_EQ(screenLine(2), "─╔═╗");
  setUtf8Text(0);
}

TEST(console, inUtf8AWideCharacterThatWouldFillColumn80GoesWholeToTheNextRow) {
  setUtf8Text(1);
  installScriptedMachine();
  clearScreen();
  writeCharacters(std::string(79, 'a') + "日本");
  EXPECT_EQ(cellAt(1, 80), (Cell{' ', 7}));
  EXPECT_EQ(cellAt(2, 1), (Cell{U'日', 7}));
  EXPECT_EQ(cellAt(2, 2), (Cell{rightOfWide, 7}));
  EXPECT_EQ(cellAt(2, 3), (Cell{U'本', 7}));
  EXPECT_EQ(cursorColumn(), 5);
  setUtf8Text(0);
}

TEST(console, inUtf8ThroughAPipeWritesTheCharactersShownAsUtf8) {
  setUtf8Text(1);
  ScriptedBackend& machine = installScriptedMachine(0);
  writeText("\xC4\xC4 ");
  writeCharacters("café \xC3( e\xCC\x81 日");
  endLine();
  EXPECT_EQ(machine.output, std::vector<std::string>{"── café ├( e\uFFFD 日"});
  // A report line, plain ASCII or not, and its 00h shown blank either way.
  writeTextLine("--  ", "plain text", std::string_view("\0", 1));
  writeTextLine("--  ", "caf\xC3\xA9\x1B", std::string_view("\0", 1));
  EXPECT_EQ(machine.output[1], "--  plain text ");
  EXPECT_EQ(machine.output[2], "--  café← ");
  setUtf8Text(0);
}
