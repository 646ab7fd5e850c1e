// The line input. Each character's cell is remembered, so BACKSPACE finds it
// again also after the echo wrapped to the next row.
#include "machine/line_input.h"

#include <vector>

#include "base/charset.h"
#include "base/utf8.h"
#include "machine/machine.h"
#include "machine/video.h"

namespace {

struct Place {
  int row;
  int column;
  size_t bytes = 1;  // of the character typed there
  int cells = 1;     // it takes on the screen
};

// A key that is one character of text: a byte from 20h up, in UTF-8 an
// ASCII one or one valid character beyond ASCII (its cells into `cells`).
int isCharacterKey(const std::string& key, int& cells) {
  cells = 1;
  const unsigned char first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  if (key.size() == 1) return first >= 0x20 && (!utf8Text() || first < 0x80);
  if (!utf8Text() || key.empty()) return 0;
  char32_t c;
  if (decodeUtf8(key, 0, c) != int(key.size())) return 0;
  const int width = cellWidthOf(c);
  cells = width == 2 ? 2 : 1;
  return 1;
}

// The cell the next written byte goes to.
Place nextPlace() {
  if (!cursorPastLastColumn()) return {cursorRow(), cursorColumn()};
  int row = cursorRow();
  return {row < reportAreaRows ? row + 1 : reportAreaRows, 1};
}

}  // namespace

std::string readLineWithEcho() {
  std::string typed;
  std::vector<Place> places;
  for (;;) {
    std::string key = waitForKey();
    if (key == "\r") break;
    if (key == "\b") {
      // The last character goes whole, from every cell it took.
      if (typed.empty()) continue;
      Place at = places.back();
      places.pop_back();
      typed.resize(typed.size() - at.bytes);
      placeCursor(at.row, at.column);
      writeText(std::string(size_t(at.cells), ' '));
      placeCursor(at.row, at.column);
      continue;
    }
    int cells;
    if (!isCharacterKey(key, cells)) continue;
    Place at = nextPlace();
    // (A wide character at column 80 is written at the next row.)
    if (cells == 2 && at.column == screenColumns) at = {at.row < reportAreaRows ? at.row + 1 : reportAreaRows, 1};
    at.bytes = key.size();
    at.cells = cells;
    places.push_back(at);
    writeCharacters(key);
    typed += key;
  }
  endLine();
  return typed;
}
