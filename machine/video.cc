// The video memory and the console over it. The console follows the PC
// teletype: rows 1 to 24 scroll, row 25 only ever changes cell by cell.
#include "machine/video.h"

#include <algorithm>
#include <cstring>

#include "base/cp437.h"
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

void emitPlainLine() {
  if (plainOutput()) backend().writePlainLine(plainLine);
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

}  // namespace

const VideoMemory& videoMemory() { return memory; }

Cell cellAt(int r, int c) { return cell(r, c); }

std::string rowText(int r) {
  std::string text;
  for (int c = 1; c <= screenColumns; ++c) text += static_cast<char>(cell(r, c).character);
  return text;
}

std::string rowAttributes(int r) {
  std::string text;
  for (int c = 1; c <= screenColumns; ++c) text += static_cast<char>(cell(r, c).attribute);
  return text;
}

void pokeCell(int r, int c, uint8_t character, uint8_t attr) {
  cell(r, c) = Cell{character, attr};
  backend().videoChanged();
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

void writeText(std::string_view bytes) {
  if (bytes.empty()) return;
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
  if (cellsShown || column != 1 || !plainLine.empty() || length > size_t(screenColumns) || !plainOutput()) {
    writeText(first);
    writeText(second);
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
