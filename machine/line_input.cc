// The line input. Each character's cell is remembered, so BACKSPACE finds it
// again also after the echo wrapped to the next row.
#include "machine/line_input.h"

#include <vector>

#include "machine/machine.h"
#include "machine/video.h"

namespace {

struct Place {
  int row;
  int column;
};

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
      if (typed.empty()) continue;
      typed.pop_back();
      Place at = places.back();
      places.pop_back();
      placeCursor(at.row, at.column);
      writeText(" ");
      placeCursor(at.row, at.column);
      continue;
    }
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x20) continue;
    places.push_back(nextPlace());
    writeText(key);
    typed += key;
  }
  endLine();
  return typed;
}
