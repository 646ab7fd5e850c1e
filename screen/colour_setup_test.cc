// The colour selection: its box and texts, and the colour each entry chooses.
#include "screen/colour_setup.h"

#include <gtest/gtest.h>

#include "machine/video.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"

namespace {

// Checks the entry parser with a table of inputs and the whole dialogue with scripted keys. The
// dialogue test queues its keys before the call that reads them, then inspects the setting and the
// screen left behind. Its row slices start at column - 1, as strings are indexed from 0.
TEST(colourOfEntry, roundsTheNumberTypedAndTakesAnythingElseAsCyan) {
  // "0.4E1" needs its exponent to reach choice 4, colour 12; "0x4" stops at the x, reads as 0 and
  // gives the default 3.
  struct Case {
    const char* entry;
    int colour;
  } cases[] = {{"1", 9}, {"2", 2}, {"3", 3}, {"4", 12}, {"5", 7}, {"1.6", 2}, {"2.6", 3}, {"2.5", 2},
               {"3.5", 12}, {" 4", 12}, {"4x", 12}, {"+1", 9}, {".9", 9}, {"0.4E1", 12}, {"7", 3},
               {"0", 3}, {"-1", 3}, {"x", 3}, {"", 3}, {"  ", 3}, {"0x4", 3}, {"inf", 3}, {"99999", 3}};
  for (const Case& c : cases) EXPECT_EQ(colourOfEntry(c.entry), c.colour) << c.entry;
}

TEST(colourSetup, showsEachChoiceInItsColourAndReadsTheNumber) {
  ScriptedBackend& machine = installScriptedMachine();
  clearScreen();
  machine.pressKeys({"4", "\r"});
  colourSetup();
  EXPECT_EQ(settings.options.reportColour, 12);
  EXPECT_EQ(rowText(6).substr(33, 11), "COLOR SETUP");
  EXPECT_EQ(attributesOf(6, 34, 44), repeatedAttribute(0x74, 11));
  EXPECT_EQ(rowText(7).substr(26, 26), std::string(26, '\xC4'));
  EXPECT_EQ(rowText(13).substr(29, 21), " 1.)   BLUE          ");
  EXPECT_EQ(attributesOf(13, 30, 50), repeatedAttribute(9, 21));
  EXPECT_EQ(attributesOf(16, 30, 50), repeatedAttribute(12, 21));
  EXPECT_EQ(rowText(19).substr(22, 25), "ENTER SELECTION NUMBER: 4");
  // These are the prompt's 24 cells and the echoed 4, all black on grey.
  EXPECT_EQ(attributesOf(19, 23, 47), repeatedAttribute(0x70, 25));
  EXPECT_EQ(rowText(20).substr(22, 29), "Press <ENTER> after selection");
  EXPECT_EQ(rowText(5).substr(17, 44), "\xDA" + std::string(42, '\xC4') + "\xBF");
}

}  // namespace
