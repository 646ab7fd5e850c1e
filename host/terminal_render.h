// Drawing the video memory on a terminal: from what the terminal shows and
// what the program wants shown to the bytes that make the difference.
#pragma once

#include <cstdint>
#include <string>

#include "machine/video.h"

/// The screen as the program leaves it, or as the terminal shows it.
struct ScreenState {
  VideoMemory memory;
  int cursorRow = 1;
  int cursorColumn = 1;
  int cursorVisible = 1;
};

/// What the renderer must know of the terminal.
struct TerminalTraits {
  int rows = screenRows;        ///< the terminal's rows
  int columns = screenColumns;  ///< the terminal's columns; cells to the right are not drawn
  int firstRow = 1;             ///< the screen row shown on the terminal's first row
  int skippedRow = 0;           ///< a screen row not shown (the rows below it move up one); 0 for none
  int brightAsBold = 0;         ///< 1 with only 8 colours: bright foregrounds are bold
  int avoidLastCell = 0;        ///< 1 when writing the terminal's bottom-right cell scrolls it
};

/// The SGR sequence for a PC attribute byte (SGR 0 first, so nothing of the
/// previous colour stays).
std::string attributeSgr(uint8_t attribute, int brightAsBold);

/// The bytes that turn a terminal showing `shown` into one showing `wanted`:
/// changed cells only, then the cursor. With `whole` 1 every cell, the cursor
/// and its visibility are sent whatever `shown` holds. Screen rows from
/// `traits.firstRow` on, but `traits.skippedRow`, are drawn from the
/// terminal's first row down, as many as it has.
std::string renderFrame(const ScreenState& shown, const ScreenState& wanted, int whole,
                        const TerminalTraits& traits);

/// The first screen row a terminal of `terminalRows` shows so that row 25
/// stands on its last row (1 when it has 25 rows or more).
int bottomViewFirstRow(int terminalRows);

/// Sets `traits.firstRow` and `traits.skippedRow` for a terminal of
/// `traits.rows` showing `memory`: one of 25 rows or more shows it whole.
/// A shorter one shows row 25 on its last row and the rows above it that
/// fit; row 24, where the cursor waits under the last line written, is left
/// out while it is blank, so that a page of 23 lines fits on 24 rows whole.
void chooseView(TerminalTraits& traits, const VideoMemory& memory);

/// The terminal row that shows screen row `row` (1 for a row above the view;
/// the skipped row is put with the row below it).
int terminalRowOf(int row, const TerminalTraits& traits);
