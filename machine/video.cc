// The video memory and the console over it. The console follows the PC
// teletype: rows 1 to 24 scroll, row 25 only ever changes cell by cell.
#include "machine/video.h"

#include <algorithm>
#include <cstring>

#include "base/byte_vectors.h"
#include "base/charset.h"
#include "base/cp437.h"
#include "base/utf8.h"
#include "machine/machine.h"

namespace {

VideoMemory memory;
uint8_t attribute = 0x07;
int row = 1;
int column = 1;  // 81 after the 80th column: the wrap waits for the next byte
int visible = 1;
std::string plainLine;  // the row being written, for plain-line output

Cell& cell(int r, int c) { return memory.cells[(r - 1) * screenColumns + (c - 1)]; }

// Without a screen (output through a pipe) nobody sees the cells of the
// report area, only its lines; the cursor is still kept.
int cellsShown = 1;

void scrollReportArea() {
  if (!cellsShown) return;
  std::memmove(&cell(1, 1), &cell(2, 1), sizeof(Cell) * screenColumns * (reportAreaRows - 1));
  for (int c = 1; c <= screenColumns; ++c) cell(reportAreaRows, c) = Cell{' ', attribute};
}

// Plain output mirrors what the report area receives, one host line a row.
int plainOutput() { return !backend().screenTakenOver(); }

// In UTF-8 the plain line is held as the characters it shows, in UTF-8.
void emitPlainLine() {
  if (plainOutput()) {
    if (utf8Text())
      backend().writePlainUtf8Line(plainLine);
    else
      backend().writePlainLine(plainLine);
  }
  plainLine.clear();
}

// The cursor goes to column 1 of the next row, scrolling from row 24.
void nextRow() {
  column = 1;
  if (row >= reportAreaRows) {
    scrollReportArea();
    row = reportAreaRows;
  } else {
    ++row;
  }
}

// A line end: the plain output receives the line.
void newRow() {
  emitPlainLine();
  nextRow();
}

// What a cell shows for a byte of the program's own text in UTF-8: its glyph.
char32_t cellOfByte(uint8_t b) { return b == 0 ? 0 : glyphOf(b); }

// A character of text from outside the program at `i`, in UTF-8, as its
// cells show it: a valid character beyond ASCII (U+FFFD for one of no width
// of its own), or ASCII or a byte of no character as the program's own byte.
struct Shown {
  char32_t character;
  int length;  // its bytes
  int width;   // its cells
};

Shown shownAt(std::string_view text, size_t i) {
  char32_t c;
  const int length = decodeUtf8(text, i, c);
  if (length <= 1) return {cellOfByte(uint8_t(text[i])), 1, 1};
  const int width = cellWidthOf(c);
  return width == 0 ? Shown{U'\uFFFD', length, 1} : Shown{c, length, width};
}

// The plain line's form of one cell's character (UTF-8).
void appendPlain(char32_t c) {
  if (c < 0x80)
    plainLine += c == 0 ? ' ' : char(c);
  else
    appendUtf8(plainLine, c);
}

// One character of `width` cells (1 or 2) at the cursor, in UTF-8.
void putCharacter(char32_t c, int width) {
  if (column > screenColumns || (width == 2 && column == screenColumns)) nextRow();
  if (cellsShown) {
    cell(row, column) = Cell{c, attribute};
    if (width == 2) cell(row, column + 1) = Cell{rightOfWide, attribute};
  }
  if (plainOutput()) appendPlain(c);
  column += width;
}

}  // namespace

const VideoMemory& videoMemory() { return memory; }

Cell cellAt(int r, int c) { return cell(r, c); }

std::string rowText(int r) {
  if (utf8Text()) return rowCharacters(r);
  std::string text;
  for (int c = 1; c <= screenColumns; ++c) text += static_cast<char>(cell(r, c).character);
  return text;
}

std::string rowCharacters(int r) {
  std::string text;
  for (int c = 1; c <= screenColumns; ++c) {
    const char32_t character = cell(r, c).character;
    if (character == rightOfWide) continue;
    if (utf8Text())
      appendUtf8(text, character == 0 ? U' ' : character);
    else
      appendUtf8(text, glyphOf(uint8_t(character)));
  }
  return text;
}

std::string rowAttributes(int r) {
  std::string text;
  for (int c = 1; c <= screenColumns; ++c) text += static_cast<char>(cell(r, c).attribute);
  return text;
}

void pokeCell(int r, int c, uint8_t character, uint8_t attr) {
  cell(r, c) = Cell{utf8Text() ? cellOfByte(character) : character, attr};
  backend().videoChanged();
}

int pokeCharacters(int r, int c, std::string_view text, uint8_t attr, int cells) {
  int used = 0;
  for (size_t i = 0; i < text.size() && used < cells && c + used <= screenColumns;) {
    const Shown shown = utf8Text() ? shownAt(text, i) : Shown{uint8_t(text[i]), 1, 1};
    if (used + shown.width > cells || c + used + shown.width - 1 > screenColumns) break;
    cell(r, c + used) = Cell{shown.character, attr};
    if (shown.width == 2) cell(r, c + used + 1) = Cell{rightOfWide, attr};
    used += shown.width;
    i += size_t(shown.length);
  }
  backend().videoChanged();
  return used;
}

void pokeAttribute(int r, int c, uint8_t attr) {
  cell(r, c).attribute = attr;
  backend().videoChanged();
}

void setColour(int foreground, int background) {
  attribute = static_cast<uint8_t>((foreground & 15) | ((background & 7) << 4) |
                                   (foreground & 16 ? 0x80 : 0));
}

uint8_t currentAttribute() { return attribute; }

namespace {

// Printable ASCII is the same bytes, cells and plain line in both sets.
int printable(std::string_view bytes, int orNul = 0) {
  return plainAscii(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), orNul);
}

}  // namespace

void writeText(std::string_view bytes) {
  if (bytes.empty()) return;
  if (utf8Text() && !printable(bytes)) {
    for (char b : bytes) putCharacter(cellOfByte(uint8_t(b)), 1);
    backend().videoChanged();
    return;
  }
  const int plain = plainOutput();
  size_t done = 0;
  while (done < bytes.size()) {
    // Only the screen wraps at column 80, as a console does: the plain
    // output keeps the line whole, one host line for each line written.
    if (column > screenColumns) nextRow();
    size_t fit = std::min(bytes.size() - done, size_t(screenColumns - column + 1));
    if (cellsShown) {
      Cell* at = &cell(row, column);
      for (size_t i = 0; i < fit; ++i) at[i] = Cell{uint8_t(bytes[done + i]), attribute};
    }
    if (plain) plainLine.append(bytes.data() + done, fit);
    column += int(fit);
    done += fit;
  }
  backend().videoChanged();
}

void writeCharacters(std::string_view bytes) {
  if (!utf8Text() || printable(bytes)) {
    writeText(bytes);
    return;
  }
  for (size_t i = 0; i < bytes.size();) {
    const Shown shown = shownAt(bytes, i);
    putCharacter(shown.character, shown.width);
    i += size_t(shown.length);
  }
  backend().videoChanged();
}

void writeLineCharacters(const std::string& bytes) {
  writeCharacters(bytes);
  endLine();
}

void endLine() {
  newRow();
  backend().videoChanged();
}

void writeLineText(const std::string& bytes) {
  writeText(bytes);
  endLine();
}

void writeTextLine(std::string_view first, std::string_view second, std::string_view third) {
  const size_t length = first.size() + second.size() + third.size();
  // (In UTF-8 a line of printable ASCII and 00h goes out as in code page
  // 437: the same glyphs.)
  if (cellsShown || column != 1 || !plainLine.empty() || length > size_t(screenColumns) || !plainOutput() ||
      (utf8Text() && !(printable(first, 1) && printable(second, 1) && printable(third, 1)))) {
    writeText(first);
    writeCharacters(second);
    writeText(third);
    endLine();
    return;
  }
  backend().writePlainLineParts(first, second, third);
  if (row < reportAreaRows) ++row;
  backend().videoChanged();
}

void clearScreen() {
  if (!backend().screenTakenOver()) {
    if (!plainLine.empty()) emitPlainLine();
    if (backend().hasScreen()) backend().takeOverScreen();
  }
  for (Cell& c : memory.cells) c = Cell{' ', attribute};
  row = 1;
  column = 1;
  plainLine.clear();
  backend().videoChanged();
}

void placeCursor(int r, int c) {
  if (plainOutput() && !plainLine.empty()) emitPlainLine();
  row = r;
  column = c;
  backend().videoChanged();
}

int cursorRow() { return row; }

int cursorColumn() { return column > screenColumns ? screenColumns : column; }

int cursorPastLastColumn() { return column > screenColumns ? 1 : 0; }

void showCursor(int v) {
  visible = v ? 1 : 0;
  backend().videoChanged();
}

int cursorVisible() { return visible; }

void finishPlainOutput() {
  if (!plainLine.empty()) emitPlainLine();
}

void resetVideo() {
  cellsShown = backend().hasScreen() ? 1 : 0;
  for (Cell& c : memory.cells) c = Cell{' ', 0x07};
  attribute = 0x07;
  row = 1;
  column = 1;
  visible = 1;
  plainLine.clear();
}
