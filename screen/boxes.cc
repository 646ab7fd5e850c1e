// The boxes. Every piece is written at its own row and column, in the order
// the pieces overlap: a later one overwrites an earlier one cell by cell.
#include "screen/boxes.h"

#include <string>

#include "machine/video.h"

namespace {

// Draws boxes from short strings of line and block glyphs, each placed by moving the cursor first.
// The shaded box paints its fill, then its shadow, then calls the frame routine, so the border
// lands on top of the fill. Both change the console's shared cursor, and the shaded one its colour
// too.
struct FrameCharacters {
  char topLeft, bottomLeft, topRight, bottomRight, horizontal, vertical;
};

constexpr FrameCharacters singleLine{'\xDA', '\xC0', '\xBF', '\xD9', '\xC4', '\xB3'};
constexpr FrameCharacters doubleLine{'\xC9', '\xC8', '\xBB', '\xBC', '\xCD', '\xBA'};
constexpr char shades[5] = {' ', '\xB0', '\xB1', '\xB2', '\xDB'};
constexpr char fullBlock = '\xDB';

void writeAt(int row, int column, const std::string& text) {
  placeCursor(row, column);
  writeText(text);
}

}  // namespace

void drawFrame(int top, int left, int bottom, int right, int style) {
  const FrameCharacters& f = style == 2 ? doubleLine : singleLine;
  // The bar runs from left + 1 to `right` itself, so the right corner has to come after it: 5 to
  // 76 gives 71 bars, the last overwritten. The clamp keeps a negative count out of std::string.
  const int width = right - left > 0 ? right - left : 0;
  writeAt(top, left, std::string(1, f.topLeft));
  writeAt(top, left + 1, std::string(width, f.horizontal));
  writeAt(top, right, std::string(1, f.topRight));
  for (int row = top + 1; row < bottom; ++row) writeAt(row, left, std::string(1, f.vertical));
  for (int row = top + 1; row < bottom; ++row) writeAt(row, right, std::string(1, f.vertical));
  writeAt(bottom, left, std::string(1, f.bottomLeft));
  writeAt(bottom, left + 1, std::string(width, f.horizontal));
  writeAt(bottom, right, std::string(1, f.bottomRight));
  endLine();
}

void drawShadedBox(int top, int left, int bottom, int right, int shade, int fill, int shadow) {
  const char shadeCharacter = shades[shade >= 1 && shade <= 4 ? shade : 2];
  const int width = right - left > 0 ? right - left : 0;
  setColour(fill, 0);
  for (int row = top; row <= bottom; ++row) writeAt(row, left, std::string(width, fullBlock));
  setColour(shadow, 0);
  for (int row = top + 1; row <= bottom + 1; ++row) writeAt(row, left - 2, std::string(2, shadeCharacter));
  // For columns 18 to 61 this is 44 cells, columns 16 to 59.
  writeAt(bottom + 1, left - 2, std::string(width + 1, shadeCharacter));
  setColour(0, fill);
  drawFrame(top, left, bottom, right, 1);
}
