// The line input on the scripted keyboard.
#include "machine/line_input.h"

#include <gtest/gtest.h>

#include "base/charset.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"

namespace {

// Each test queues keys up to ENTER, then compares what readLineWithEcho returns with the cells
// and cursor it leaves.
TEST(readLineWithEcho, echoesInTheColourAndTakesBackOnlyWhatWasTyped) {
  ScriptedBackend& machine = installScriptedMachine();
  clearScreen();
  placeCursor(9, 15);
  writeText("TEXT: ");
  setColour(2, 0);
  // The first and last BACKSPACE find nothing typed and must spare the prompt.
  machine.pressKeys({"\b", "a", "b", std::string("\0H", 2), "\x1B", "\t", "c", "\b", "\b", "\x82", "\b", "\b", "\b",
                     "x", "\r"});
  EXPECT_EQ(readLineWithEcho(), "x");
  EXPECT_EQ(screenLine(9), "              TEXT: x");
  EXPECT_EQ(attributesOf(9, 15, 21), repeatedAttribute(7, 6) + repeatedAttribute(2, 1));
  EXPECT_EQ(cursorRow(), 10);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST(readLineWithEcho, anAnswerPastColumn80WrapsAndIsTakenBackAcrossTheRow) {
  ScriptedBackend& machine = installScriptedMachine();
  clearScreen();
  placeCursor(16, 78);
  for (const char* key : {"1", "2", "3", "4", "5"}) machine.pressKey(key);
  // 4 and 5 wrapped to row 17; taking back 5, 4 and 3 returns to column 80, where 9 lands.
  machine.pressKeys({"\b", "\b", "\b", "9", "\r"});
  EXPECT_EQ(readLineWithEcho(), "129");
  EXPECT_EQ(rowText(16).substr(77), "129");
  EXPECT_EQ(screenLine(17), "");
  EXPECT_EQ(cursorRow(), 17);
}

TEST(readLineWithEcho, inUtf8EchoesCharactersAndTakesEachBackWhole) {
  setUtf8Text(1);
  ScriptedBackend& machine = installScriptedMachine();
  clearScreen();
  placeCursor(9, 1);
  // The BACKSPACEs take 日 from both its cells, then €, so x lands at column 5; a lone C3h is no
  // character.
  machine.pressKeys({"c", "a", "f", "é", "€", "日", "\b", "\b", "x", "日", "\xC3", "\r"});
  EXPECT_EQ(readLineWithEcho(), "caféx日");
  EXPECT_EQ(screenLine(9), "caféx日");
  EXPECT_EQ(cellAt(9, 6), (Cell{U'日', 7}));
  EXPECT_EQ(cellAt(9, 7), (Cell{rightOfWide, 7}));
  // The setting outlives the test, so later ones need it reset.
  setUtf8Text(0);
}

}  // namespace
