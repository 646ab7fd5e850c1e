// A terminal for the tests: it applies the bytes the terminal backend sends
// (cursor moves, colours, erasing, UTF-8 glyphs, line ends that scroll) to a
// grid of cells, which read back as code page 437 bytes and PC attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/video.h"

class TerminalModel {
 public:
  TerminalModel(int rows, int columns);

  /// Applies `bytes` as a terminal would.
  void apply(const std::string& bytes);

  /// The cell at terminal row `row`, column `column` (from 1): the code page
  /// 437 byte of its glyph (a blank where nothing was drawn) and the PC
  /// attribute of its colours (7 for the terminal's default colours).
  Cell cell(int row, int column) const;

  /// The bytes of terminal row `row`, one a column.
  std::string rowText(int row) const;

  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int cursorVisible() const { return visible_; }
  /// Line ends that scrolled the terminal's content up.
  int scrolls() const { return scrolls_; }

 private:
  void put(char32_t glyph);
  void lineFeed();
  void control(const std::string& parameters, char final);
  void setGraphics(const std::string& parameters);

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  int pendingWrap_ = 0;
  int visible_ = 1;
  int scrolls_ = 0;
  uint8_t attribute_ = 0x07;
  std::string partial_;  // an escape sequence or UTF-8 character cut by the end of a write
};
