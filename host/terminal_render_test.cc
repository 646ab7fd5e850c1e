// The renderer, from the screen the terminal shows and the one wanted to the
// bytes sent.
#include "host/terminal_render.h"

#include <gtest/gtest.h>

#include "base/charset.h"

namespace {

// Rows and columns count from 1, as on the terminal. Each byte of the text takes one cell, so "AB"
// at column 10 fills columns 10 and 11.
struct Poke {
  int row;
  int column;
  std::string text;
  uint8_t attribute;
};

// A grey-on-black blank screen with `pokes` written into it.
ScreenState screen(const std::vector<Poke>& pokes, int cursorRow = 1, int cursorColumn = 1,
                   int cursorVisible = 1) {
  ScreenState s;
  // Row 2, column 3 is index 1 * 80 + 2 = 82. Pokes must lie within the screen, as nothing here
  // checks that; where two overlap, the later one wins.
  for (const Poke& p : pokes)
    for (size_t i = 0; i < p.text.size(); ++i)
      s.memory.cells[(p.row - 1) * screenColumns + (p.column - 1) + i] =
          Cell{static_cast<uint8_t>(p.text[i]), p.attribute};
  s.cursorRow = cursorRow;
  s.cursorColumn = cursorColumn;
  s.cursorVisible = cursorVisible;
  return s;
}

// Spells ESC as \e on both sides of a comparison, so that a mismatch prints as readable sequences.
// Other bytes, UTF-8 among them, pass unchanged.
std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) out += b == 0x1B ? std::string("\\e") : std::string(1, static_cast<char>(b));
  return out;
}

// One step of the terminal: what it shows, what is wanted, and the exact bytes that must lead from
// the one to the other.
struct FrameCase {
  const char* what;
  ScreenState before;
  ScreenState after;
  std::string bytes;
};

// Compares with `whole` 0, so only differences may be sent. A failing case is named by its text
// and the rest of the table still runs.
void expectFrames(const std::vector<FrameCase>& table, const TerminalTraits& traits = {}) {
  for (const FrameCase& c : table)
    EXPECT_EQ(shown(renderFrame(c.before, c.after, 0, traits)), shown(c.bytes)) << c.what;
}

// Attribute 0x1E is foreground 14 (yellow, 93) on background 1 (blue, 44). A colour is sent only
// when it differs from the one in force: "x" and "y" share theirs, so the second run needs just a
// cursor move. SGR 0 follows the last run, and the cursor goes back because drawing moved it.
TEST(Renderer, sendsOnlyTheCellsThatChangedThenPutsTheCursorBack) {
  expectFrames({
      {"nothing changed", screen({}), screen({}), ""},
      {"one cell", screen({}), screen({{2, 3, "A", 0x1E}}),
       "\x1B[2;3H\x1B[0;93;44mA\x1B[0m\x1B[1;1H"},
      {"a run in one colour", screen({}), screen({{5, 10, "AB", 0x07}}),
       "\x1B[5;10H\x1B[0;37;40mAB\x1B[0m\x1B[1;1H"},
      {"a run in two colours", screen({}), screen({{5, 10, "A", 0x07}, {5, 11, "B", 0x0A}}),
       "\x1B[5;10H\x1B[0;37;40mA\x1B[0;92;40mB\x1B[0m\x1B[1;1H"},
      {"two runs on one row", screen({}), screen({{1, 1, "x", 0x07}, {1, 5, "y", 0x07}}),
       "\x1B[1;1H\x1B[0;37;40mx\x1B[1;5Hy\x1B[0m\x1B[1;1H"},
      {"only the colour changed", screen({{3, 1, "Z", 0x07}}), screen({{3, 1, "Z", 0x0E}}),
       "\x1B[3;1H\x1B[0;93;40mZ\x1B[0m\x1B[1;1H"},
      {"a cell blanked again", screen({{3, 1, "Z", 0x07}}), screen({}),
       "\x1B[3;1H\x1B[0;37;40m \x1B[0m\x1B[1;1H"},
  });
}

// After "ab" at columns 1 and 2 the terminal's cursor already stands at column 3, so no move is
// sent. Where both change, the move comes before the visibility.
TEST(Renderer, leavesTheCursorWhereTheProgramLeftIt) {
  expectFrames({
      {"cursor moved alone", screen({}), screen({}, 10, 5), "\x1B[10;5H"},
      {"cursor already right after the run", screen({}, 4, 3), screen({{4, 1, "ab", 0x07}}, 4, 3),
       "\x1B[4;1H\x1B[0;37;40mab\x1B[0m"},
      {"cursor hidden", screen({}), screen({}, 1, 1, 0), "\x1B[?25l"},
      {"cursor shown again", screen({}, 1, 1, 0), screen({}, 1, 1, 1), "\x1B[?25h"},
      {"cursor hidden and moved", screen({}), screen({}, 25, 80, 0), "\x1B[25;80H\x1B[?25l"},
  });
}

// Byte 0xC4 becomes U+2500, three bytes in UTF-8, and still fills one cell. The null byte must go
// out as a space. Its text is built with a length, since a plain literal would end at the null and
// poke nothing.
TEST(Renderer, drawsEachByteAsItsCodePageGlyphInUtf8) {
  expectFrames({
      {"a line-drawing byte", screen({}), screen({{1, 1, "\xC4", 0x02}}),
       "\x1B[1;1H\x1B[0;32;40m\xE2\x94\x80\x1B[0m\x1B[1;1H"},
      {"an accented letter", screen({}), screen({{1, 1, "\x82", 0x07}}),
       "\x1B[1;1H\x1B[0;37;40m\xC3\xA9\x1B[0m\x1B[1;1H"},
      {"a control byte's glyph", screen({}), screen({{1, 1, "\x01", 0x07}}),
       "\x1B[1;1H\x1B[0;37;40m\xE2\x98\xBA\x1B[0m\x1B[1;1H"},
      {"the null byte shows blank", screen({}), screen({{1, 1, std::string(1, '\0'), 0x07}}),
       "\x1B[1;1H\x1B[0;37;40m \x1B[0m\x1B[1;1H"},
  });
}

// In UTF-8 the cells hold characters: each is sent as it stands, the
// cursor placed again after every one beyond ASCII, a wide one once and the
// row drawn whole when any of its cells changed.
TEST(Renderer, inUtf8SendsTheCharactersOfTheCellsAndPlacesTheCursorAfterEachBeyondAscii) {
  // The text mode outlives this test, so it is put back at the end. The check between is an
  // EXPECT, which goes on after a mismatch and so cannot skip that.
  setUtf8Text(1);
  ScreenState before = screen({{1, 1, "ab", 0x07}});
  ScreenState after = before;
  after.memory.cells[0] = Cell{U'é', 0x07};
  // A wide character takes two cells, the second holding `rightOfWide`, which sends nothing
  // itself. The "x" after it therefore belongs at column 5, where the expected cursor move puts
  // it.
  after.memory.cells[2] = Cell{U'日', 0x0E};
  after.memory.cells[3] = Cell{rightOfWide, 0x0E};
  after.memory.cells[4] = Cell{U'x', 0x0E};
  const std::string row = renderFrame(before, after, 0, TerminalTraits{});
  // The first five columns hold é, b, the two halves of the wide character and x, which leaves 75
  // of the 80. These blanks did not change, nor did the "b", but all are expected because the row
  // is drawn whole.
  const std::string blanks(75, ' ');
  EXPECT_EQ(shown(row), shown("\x1B[1;1H\x1B[0;37;40m\xC3\xA9\x1B[1;2Hb\x1B[0;93;40m\xE6\x97\xA5\x1B[1;5Hx\x1B[0;37;40m" +
                              blanks + "\x1B[0m\x1B[1;1H"));
  setUtf8Text(0);
}

TEST(Renderer, mapsPcColoursToTheTerminalsIndexedColours) {
  // The same attribute with `brightAsBold` 0 and with 1.
  struct ColourCase {
    uint8_t attribute;
    std::string sixteen;
    std::string eight;
  };
  // The PC counts blue as 1 and red as 4, the terminal the other way round, so attribute 1 gives
  // 34 and 4 gives 31. The low four bits are the foreground, the next three the background, and
  // the top bit blinks: 0x8E is yellow (93) on black (40) with 5 added.
  std::vector<ColourCase> table = {
      {0x00, "\x1B[0;30;40m", "\x1B[0;30;40m"},       // black
      {0x01, "\x1B[0;34;40m", "\x1B[0;34;40m"},       // blue
      {0x02, "\x1B[0;32;40m", "\x1B[0;32;40m"},       // green
      {0x03, "\x1B[0;36;40m", "\x1B[0;36;40m"},       // cyan
      {0x04, "\x1B[0;31;40m", "\x1B[0;31;40m"},       // red
      {0x05, "\x1B[0;35;40m", "\x1B[0;35;40m"},       // magenta
      {0x06, "\x1B[0;33;40m", "\x1B[0;33;40m"},       // brown
      {0x07, "\x1B[0;37;40m", "\x1B[0;37;40m"},       // light grey
      {0x08, "\x1B[0;90;40m", "\x1B[0;1;30;40m"},     // dark grey
      {0x09, "\x1B[0;94;40m", "\x1B[0;1;34;40m"},     // light blue
      {0x0C, "\x1B[0;91;40m", "\x1B[0;1;31;40m"},     // light red
      {0x0E, "\x1B[0;93;40m", "\x1B[0;1;33;40m"},     // yellow
      {0x0F, "\x1B[0;97;40m", "\x1B[0;1;37;40m"},     // white
      {0x17, "\x1B[0;37;44m", "\x1B[0;37;44m"},       // on blue
      {0x4E, "\x1B[0;93;41m", "\x1B[0;1;33;41m"},     // on red
      {0x70, "\x1B[0;30;47m", "\x1B[0;30;47m"},       // on light grey
      {0x8E, "\x1B[0;93;40;5m", "\x1B[0;1;33;40;5m"}, // blinking
      {0xF1, "\x1B[0;34;47;5m", "\x1B[0;34;47;5m"},   // blinking on light grey
  };
  for (const ColourCase& c : table) {
    // The cast prints the attribute as a number; a uint8_t would print as a character.
    EXPECT_EQ(shown(attributeSgr(c.attribute, 0)), shown(c.sixteen)) << int(c.attribute);
    EXPECT_EQ(shown(attributeSgr(c.attribute, 1)), shown(c.eight)) << int(c.attribute);
  }
}

// Checks that the trait reaches whole frames too: yellow is sent as 1;33 instead of 93, while the
// blue background stays 44.
TEST(Renderer, withEightColoursBrightForegroundsAreBold) {
  TerminalTraits eight;
  eight.brightAsBold = 1;
  expectFrames({{"yellow on blue", screen({}), screen({{1, 2, "!", 0x1E}}),
                 "\x1B[1;2H\x1B[0;1;33;44m!\x1B[0m\x1B[1;1H"}},
               eight);
}

TEST(Renderer, aWholeRedrawSendsEveryCellRowByRowAndTheCursorState) {
  // The same screen is passed as shown and wanted, so whatever is sent comes from `whole` alone.
  ScreenState wanted = screen({{1, 1, "Hi", 0x0E}}, 3, 4, 0);
  std::string expected;
  // Each row starts with its own cursor move, but the colour carries over: row 1 ends in grey, so
  // the later rows send no SGR.
  for (int r = 1; r <= 25; ++r) {
    expected += "\x1B[" + std::to_string(r) + ";1H";
    if (r == 1) expected += "\x1B[0;93;40mHi\x1B[0;37;40m" + std::string(78, ' ');
    else expected += std::string(80, ' ');
  }
  expected += "\x1B[0m\x1B[3;4H\x1B[?25l";
  EXPECT_EQ(shown(renderFrame(wanted, wanted, 1, TerminalTraits{})), shown(expected));
}

TEST(Renderer, cellsOutsideASmallerTerminalAreNotSent) {
  TerminalTraits small;
  small.rows = 2;
  small.columns = 3;
  // "a" lands in column 3, the last one; "b" in column 4 and "c" on row 3 fall outside.
  ScreenState wanted = screen({{1, 3, "ab", 0x07}, {3, 1, "c", 0x07}});
  EXPECT_EQ(shown(renderFrame(screen({}), wanted, 0, small)),
            shown("\x1B[1;3H\x1B[0;37;40ma\x1B[0m\x1B[1;1H"));
}

TEST(Renderer, aShortTerminalShowsTheRowsFromItsFirstRowOn) {
  TerminalTraits short24;
  short24.rows = 24;
  // 25 - 24 + 1 = 2, so each screen row shows one terminal row higher and row 25 lands on row 24.
  short24.firstRow = bottomViewFirstRow(24);
  EXPECT_EQ(short24.firstRow, 2);
  EXPECT_EQ(bottomViewFirstRow(25), 1);
  EXPECT_EQ(bottomViewFirstRow(40), 1);
  ScreenState wanted = screen({{1, 1, "a", 0x07}, {2, 1, "b", 0x07}, {25, 36, "c", 0x0E}}, 1, 1);
  // Row 1 is above the view; the cursor there shows on the first row.
  EXPECT_EQ(shown(renderFrame(screen({}), wanted, 0, short24)),
            shown("\x1B[1;1H\x1B[0;37;40mb\x1B[24;36H\x1B[0;93;40mc\x1B[0m\x1B[1;1H"));
  ScreenState moved = wanted;
  moved.cursorRow = 25;
  moved.cursorColumn = 3;
  EXPECT_EQ(shown(renderFrame(wanted, moved, 0, short24)), shown("\x1B[24;3H"));
}

TEST(Renderer, aShortTerminalLeavesOutRow24WhileItIsBlank) {
  struct Case {
    const char* what;
    int rows;
    std::vector<Poke> pokes;
    int firstRow, skippedRow;
  } cases[] = {
      {"25 rows show all", 25, {}, 1, 0},
      {"40 rows show all", 40, {{24, 1, "x", 0x07}}, 1, 0},
      {"24 rows, row 24 blank", 24, {{23, 1, "last line", 0x07}, {25, 36, "ESC", 0x0E}}, 1, 24},
      {"24 rows, text on row 24", 24, {{24, 80, "x", 0x07}}, 2, 0},
      {"24 rows, a blank with a background on row 24", 24, {{24, 5, " ", 0x17}}, 2, 0},
      {"10 rows, row 24 blank", 10, {}, 15, 24},
      {"10 rows, text on row 24", 10, {{24, 1, "x", 0x07}}, 16, 0},
  };
  for (const Case& c : cases) {
    TerminalTraits traits;
    traits.rows = c.rows;
    chooseView(traits, screen(c.pokes).memory);
    EXPECT_EQ(traits.firstRow, c.firstRow) << c.what;
    EXPECT_EQ(traits.skippedRow, c.skippedRow) << c.what;
  }
  // Screen rows 1 to 23 keep their places, and only row 25 moves up, to terminal row 24.
  TerminalTraits short24;
  short24.rows = 24;
  short24.skippedRow = 24;
  ScreenState wanted = screen({{1, 1, "a", 0x07}, {23, 1, "b", 0x07}, {25, 36, "c", 0x0E}}, 24, 1);
  // Row 25 on the last row; the cursor, on row 24, shows there too.
  EXPECT_EQ(shown(renderFrame(screen({}), wanted, 0, short24)),
            shown("\x1B[1;1H\x1B[0;37;40ma\x1B[23;1Hb\x1B[24;36H\x1B[0;93;40mc\x1B[0m\x1B[24;1H"));
}

TEST(Renderer, theBottomRightCellIsSkippedWhereWritingItWouldScroll) {
  TerminalTraits scrolls;
  scrolls.avoidLastCell = 1;
  ScreenState wanted = screen({{25, 79, "ab", 0x07}});
  EXPECT_EQ(shown(renderFrame(screen({}), wanted, 0, scrolls)),
            shown("\x1B[25;79H\x1B[0;37;40ma\x1B[0m\x1B[1;1H"));
  // The same frame with default traits sends the "b" as well, so the trait alone holds it back.
  EXPECT_EQ(shown(renderFrame(screen({}), wanted, 0, TerminalTraits{})),
            shown("\x1B[25;79H\x1B[0;37;40mab\x1B[0m\x1B[1;1H"));
}

}  // namespace
