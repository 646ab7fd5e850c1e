// The renderer: PC colours to the terminal's 16 indexed colours, cells to
// UTF-8 glyphs, cursor moves only where a run of changed cells breaks.
#include "host/terminal_render.h"

#include "base/charset.h"
#include "base/cp437.h"
#include "base/utf8.h"

namespace {

// The PC numbers its colours blue-green-red, ANSI red-green-blue.
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int n) {
  if (n >= 10) appendNumber(out, n / 10);
  out += static_cast<char>('0' + n % 10);
}

void appendCursorMove(std::string& out, int row, int column) {
  out += "\x1B[";
  appendNumber(out, row);
  out += ';';
  appendNumber(out, column);
  out += 'H';
}

void appendGlyph(std::string& out, char32_t character) {
  if (character == 0) {
    out += ' ';
  } else if (character >= 0x20 && character < 0x7F) {
    out += static_cast<char>(character);  // ASCII is its own glyph: the common case, kept quick
  } else if (utf8Text()) {
    appendUtf8(out, character);  // (the cell holds the character itself)
  } else {
    appendUtf8(out, glyphOf(uint8_t(character)));
  }
}

// In UTF-8 a row is drawn whole once any of its cells changed: a wide
// character and the cell right of it change together.
int rowChanged(const ScreenState& shown, const ScreenState& wanted, int r) {
  for (int c = 0; c < screenColumns; ++c) {
    const int index = (r - 1) * screenColumns + c;
    if (!(wanted.memory.cells[index] == shown.memory.cells[index])) return 1;
  }
  return 0;
}

}  // namespace

std::string attributeSgr(uint8_t attribute, int brightAsBold) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 7;
  std::string sgr = "\x1B[0;";
  if (foreground >= 8 && brightAsBold) sgr += "1;";
  if (foreground < 8 || brightAsBold) {
    appendNumber(sgr, 30 + ansiOfPc[foreground & 7]);
  } else {
    appendNumber(sgr, 90 + ansiOfPc[foreground & 7]);
  }
  sgr += ';';
  appendNumber(sgr, 40 + ansiOfPc[background]);
  if (attribute & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

int bottomViewFirstRow(int terminalRows) {
  return terminalRows > 0 && terminalRows < screenRows ? screenRows - terminalRows + 1 : 1;
}

void chooseView(TerminalTraits& traits, const VideoMemory& memory) {
  constexpr int cursorRow = screenRows - 1;
  int blank = traits.rows >= 2 && traits.rows < screenRows;
  for (int c = 0; blank && c < screenColumns; ++c) {
    const Cell& cell = memory.cells[(cursorRow - 1) * screenColumns + c];
    blank = (cell.character == 0 || cell.character == ' ') && (cell.attribute & 0x70) == 0;
  }
  traits.skippedRow = blank ? cursorRow : 0;
  traits.firstRow = blank ? screenRows - traits.rows : bottomViewFirstRow(traits.rows);
}

int terminalRowOf(int row, const TerminalTraits& traits) {
  int shownRow = row - traits.firstRow + 1;
  if (traits.skippedRow != 0 && row > traits.skippedRow) --shownRow;
  return shownRow < 1 ? 1 : shownRow;
}

std::string renderFrame(const ScreenState& shown, const ScreenState& wanted, int whole,
                        const TerminalTraits& traits) {
  std::string out;
  int atRow = 0;     // where the terminal's cursor is, in terminal rows; 0 when not known
  int atColumn = 0;
  int drew = 0;
  int attribute = -1;  // the colour in force; -1 for the terminal's default
  int firstRow = traits.firstRow < 1 ? 1 : traits.firstRow;
  int lastColumn = traits.columns < screenColumns ? traits.columns : screenColumns;
  for (int r = firstRow, shownRows = 0; r <= screenRows && shownRows < traits.rows; ++r) {
    if (r == traits.skippedRow) continue;
    const int tr = ++shownRows;
    const int utf8 = utf8Text();
    const int wholeRow = whole || (utf8 && rowChanged(shown, wanted, r));
    for (int c = 1; c <= lastColumn; ++c) {
      int index = (r - 1) * screenColumns + (c - 1);
      const Cell& cell = wanted.memory.cells[index];
      if (!wholeRow && cell == shown.memory.cells[index]) continue;
      if (traits.avoidLastCell && tr == traits.rows && c == traits.columns) continue;
      if (cell.character == rightOfWide) continue;
      // A wide character that the terminal cannot show whole is left out.
      const int wide = utf8 && cellWidthOf(cell.character) == 2 && cell.character >= 0x80;
      if (wide && c == lastColumn) continue;
      if (tr != atRow || c != atColumn) appendCursorMove(out, tr, c);
      if (cell.attribute != attribute) {
        out += attributeSgr(cell.attribute, traits.brightAsBold);
        attribute = cell.attribute;
      }
      appendGlyph(out, cell.character);
      atRow = tr;
      // Past the last column the terminal's cursor waits to wrap; no cell is
      // ever drawn there, so the next cell always moves the cursor itself.
      // In UTF-8 the cursor is placed again after every character beyond
      // ASCII: a terminal whose widths differ from ours never shifts the
      // rest of the row.
      atColumn = utf8 && cell.character >= 0x80 ? 0 : c + 1;
      drew = 1;
    }
  }
  if (drew) out += "\x1B[0m";
  const int cursorRow = terminalRowOf(wanted.cursorRow, traits);
  int cursorMoved = atRow != 0 ? (atRow != cursorRow || atColumn != wanted.cursorColumn)
                               : (shown.cursorRow != wanted.cursorRow ||
                                  shown.cursorColumn != wanted.cursorColumn);
  if (whole || cursorMoved) appendCursorMove(out, cursorRow, wanted.cursorColumn);
  if (whole || shown.cursorVisible != wanted.cursorVisible)
    out += wanted.cursorVisible ? "\x1B[?25h" : "\x1B[?25l";
  return out;
}
