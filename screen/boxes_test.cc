// The boxes, cell by cell.
#include "screen/boxes.h"

#include <gtest/gtest.h>

#include "machine/video.h"
#include "tests/support/scripted_machine.h"

namespace {

// Checks the drawn boxes by reading glyph bytes and attributes back from the scripted screen. Each
// test installs a machine and clears it first, so cells outside a box are known to be blank. The
// slices count columns from 1 and need one byte per cell, which holds in code page 437 but not in
// UTF-8.
std::string charactersOf(int row, int first, int last) { return rowText(row).substr(first - 1, last - first + 1); }

TEST(drawFrame, drawsADoubleFrameWithItsCornersWhereAsked) {
  installScriptedMachine();
  clearScreen();
  setColour(1, 0);
  drawFrame(3, 5, 23, 76, 2);
  EXPECT_EQ(charactersOf(3, 5, 76), "\xC9" + std::string(70, '\xCD') + "\xBB");
  EXPECT_EQ(charactersOf(23, 5, 76), "\xC8" + std::string(70, '\xCD') + "\xBC");
  for (int row = 4; row <= 22; ++row) {
    EXPECT_EQ(charactersOf(row, 5, 5), "\xBA") << row;
    EXPECT_EQ(charactersOf(row, 6, 75), std::string(70, ' ')) << row;
    EXPECT_EQ(charactersOf(row, 76, 76), "\xBA") << row;
  }
  EXPECT_EQ(attributesOf(3, 5, 76), repeatedAttribute(1, 72));
  EXPECT_EQ(attributesOf(2, 5, 76), repeatedAttribute(7, 72));
  // The bottom is on row 23, so ending the line reaches row 24 without scrolling the frame.
  EXPECT_EQ(cursorRow(), 24);
  EXPECT_EQ(cursorColumn(), 1);
}

TEST(drawFrame, aFlatOrNarrowFrameHasOnlyItsCornersAndLines) {
  installScriptedMachine();
  clearScreen();
  drawFrame(5, 10, 6, 20, 1);
  EXPECT_EQ(charactersOf(5, 10, 20), "\xDA" + std::string(9, '\xC4') + "\xBF");
  EXPECT_EQ(charactersOf(6, 10, 20), "\xC0" + std::string(9, '\xC4') + "\xD9");
  // The only bar falls on column 31, where the right corner replaces it; column 32 shows that
  // nothing spills over.
  drawFrame(10, 30, 13, 31, 1);
  EXPECT_EQ(charactersOf(10, 30, 32), "\xDA\xBF ");
  EXPECT_EQ(charactersOf(11, 30, 32), "\xB3\xB3 ");
  EXPECT_EQ(charactersOf(13, 30, 32), "\xC0\xD9 ");
}

TEST(drawShadedBox, paintsTheBoxItsFrameAndItsShadow) {
  installScriptedMachine();
  clearScreen();
  drawShadedBox(5, 18, 22, 61, 2, 7, 4);
  EXPECT_EQ(charactersOf(5, 18, 61), "\xDA" + std::string(42, '\xC4') + "\xBF");
  EXPECT_EQ(attributesOf(5, 18, 61), repeatedAttribute(0x70, 44));
  EXPECT_EQ(charactersOf(10, 18, 61), "\xB3" + std::string(42, '\xDB') + "\xB3");
  // The inside is full blocks in colour 7 on black, the border black on 7, which is 0x70.
  EXPECT_EQ(attributesOf(10, 19, 60), repeatedAttribute(7, 42));
  EXPECT_EQ(attributesOf(10, 18, 18), repeatedAttribute(0x70, 1));
  EXPECT_EQ(charactersOf(22, 18, 61), "\xC0" + std::string(42, '\xC4') + "\xD9");
  for (int row = 6; row <= 23; ++row) {
    EXPECT_EQ(charactersOf(row, 16, 17), "\xB1\xB1") << row;
    EXPECT_EQ(attributesOf(row, 16, 17), repeatedAttribute(4, 2)) << row;
  }
  EXPECT_EQ(charactersOf(5, 16, 17), "  ");
  // The strip covers columns 16 to 59, so column 60 is still blank.
  EXPECT_EQ(charactersOf(23, 16, 60), std::string(44, '\xB1') + " ");
  EXPECT_EQ(currentAttribute(), 0x70);
}

}  // namespace
