// The text screen: 25 x 80 cells of character and attribute, and the console
// that writes at the cursor with the scrolling of rows 1 to 24.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr int statusRow = 25;
constexpr int reportAreaRows = 24;

/// In code page 437 a cell holds a byte, shown as its glyph; in UTF-8
/// (base/charset) it holds the character shown there (0 for an empty cell),
/// and the right half of a wide character holds `rightOfWide`.
struct Cell {
  char32_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

/// The cell right of a character two cells wide (UTF-8).
constexpr char32_t rightOfWide = 0x110000;

/// The video memory: row r, column c (from 1) at index (r-1)*80 + (c-1).
struct VideoMemory {
  Cell cells[screenRows * screenColumns];
  bool operator==(const VideoMemory&) const = default;
};

/// The video memory as it stands.
const VideoMemory& videoMemory();

/// The cell at row `row`, column `column` (from 1).
Cell cellAt(int row, int column);

/// The characters of row `row` as bytes (80 of them); in UTF-8 as
/// rowCharacters gives them.
std::string rowText(int row);

/// The characters that row `row` shows, in UTF-8 (an empty cell as a blank,
/// a wide character once).
std::string rowCharacters(int row);

/// The attributes of row `row`, one byte per column.
std::string rowAttributes(int row);

/// Stores a character (a byte of the program's own text, shown as its
/// glyph) and an attribute straight into the cell; the cursor and the
/// current colour do not change.
void pokeCell(int row, int column, uint8_t character, uint8_t attribute);

/// Stores text from outside the program (a name) straight into the cells of
/// row `row` from `column` on, in no more than `cells` cells, as
/// writeCharacters shows it; the cursor and the current colour do not
/// change. Returns the cells filled.
int pokeCharacters(int row, int column, std::string_view text, uint8_t attribute, int cells);

/// Stores only the attribute byte of the cell.
void pokeAttribute(int row, int column, uint8_t attribute);

/// Sets the colour of console output: foreground 0 to 15 (16 to 31 blink),
/// background 0 to 7.
void setColour(int foreground, int background);

/// The attribute byte that console output writes now.
uint8_t currentAttribute();

/// Writes the bytes at the cursor in the current colour; every byte shows as
/// its glyph; text past column 80 goes on at the next row.
void writeText(std::string_view bytes);

/// Ends the line: the cursor goes to column 1 of the next row, scrolling rows
/// 1 to 24 from row 24 (or 25).
void endLine();

/// Writes the bytes and ends the line.
void writeLineText(const std::string& bytes);

/// Writes text from outside the program (a file's bytes, a name, what was
/// typed) at the cursor in the current colour. In code page 437 as
/// writeText; in UTF-8 each valid character in its cell (a wide one in two,
/// wrapped whole to the next row from column 80; one of no width of its own
/// as U+FFFD), and each byte that is no part of one as its glyph.
void writeCharacters(std::string_view bytes);

/// Writes the text from outside the program and ends the line.
void writeLineCharacters(const std::string& bytes);

/// Writes `first`, `second` and `third` and ends the line, as writeText,
/// writeCharacters (`second` is a piece of a file) and writeText of them
/// and endLine do; through a pipe, a line that fits the row goes out without
/// being joined first (a report line).
void writeTextLine(std::string_view first, std::string_view second, std::string_view third);

/// Blanks all 25 rows in the current colour; the cursor goes to row 1, column 1.
void clearScreen();

/// Places the cursor at row `row`, column `column` (from 1).
void placeCursor(int row, int column);

/// The cursor row (1 to 25).
int cursorRow();

/// The cursor column (1 to 80).
int cursorColumn();

/// Whether the next byte written wraps to the next row first (the last
/// written went to column 80).
int cursorPastLastColumn();

/// Shows or hides the cursor.
void showCursor(int visible);

/// Whether the cursor is shown (1) or hidden (0).
int cursorVisible();

/// Puts the screen back to its state at power-on: blank, grey on black,
/// cursor at the top left, shown, nothing taken over.
void resetVideo();

/// Sends a row still being written to the plain output (at the program's end).
void finishPlainOutput();
