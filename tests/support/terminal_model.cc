// The test terminal: an xterm-like grid that knows the sequences the
// renderer and the leaving bytes use, and no others.
#include "tests/support/terminal_model.h"

#include <stdexcept>

#include "base/cp437.h"

namespace {

// ANSI numbers its colours red-green-blue, the PC blue-green-red.
constexpr int pcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Splits the parameters at semicolons, with an empty one read as 0: "1;;31" gives 1, 0, 31. Even
// "" gives one 0, so callers can read the first element unchecked. Other characters, such as the
// "?" of a private mode, are passed over.
std::vector<int> numbersOf(const std::string& parameters) {
  std::vector<int> numbers;
  int n = 0;
  int any = 0;
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(any ? n : 0);
      n = 0;
      any = 0;
    } else if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      any = 1;
    }
  }
  numbers.push_back(any ? n : 0);
  return numbers;
}

}  // namespace

TerminalModel::TerminalModel(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(size_t(rows) * columns, Cell{' ', 0x07}) {}

Cell TerminalModel::cell(int row, int column) const {
  return cells_[size_t(row - 1) * columns_ + (column - 1)];
}

std::string TerminalModel::rowText(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) text += char(cell(row, c).character);
  return text;
}

void TerminalModel::lineFeed() {
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // On the last row the cursor stays and the content moves: the top row goes and a blank one in
  // the current attribute comes in below, which keeps the grid's size. The column is left to the
  // caller.
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.insert(cells_.end(), size_t(columns_), Cell{' ', attribute_});
  ++scrolls_;
}

void TerminalModel::put(char32_t glyph) {
  // A glyph in the last column leaves the cursor there, and the line turns only when another glyph
  // follows. So a full bottom row does not scroll by itself.
  if (pendingWrap_) {
    column_ = 1;
    lineFeed();
    pendingWrap_ = 0;
  }
  int byte = glyph == U' ' ? ' ' : cp437ByteOf(glyph);
  if (byte < 0) throw std::runtime_error("a glyph outside code page 437 was drawn");
  cells_[size_t(row_ - 1) * columns_ + (column_ - 1)] = Cell{uint8_t(byte), attribute_};
  if (column_ == columns_) {
    pendingWrap_ = 1;
  } else {
    ++column_;
  }
}

void TerminalModel::setGraphics(const std::string& parameters) {
  // Starts from the attribute in force, so whatever the sequence does not name stays as it was.
  int foreground = attribute_ & 15;
  int background = (attribute_ >> 4) & 7;
  int blink = attribute_ & 0x80;
  int bold = 0;
  for (int n : numbersOf(parameters)) {
    if (n == 0) {
      foreground = 7, background = 0, blink = 0, bold = 0;
    } else if (n == 1) {
      bold = 1;
    } else if (n == 5) {
      blink = 0x80;
    } else if (n >= 30 && n <= 37) {
      foreground = pcOfAnsi[n - 30];
    } else if (n >= 90 && n <= 97) {
      foreground = pcOfAnsi[n - 90] | 8;
    } else if (n >= 40 && n <= 47) {
      background = pcOfAnsi[n - 40];
    } else {
      throw std::runtime_error("an unknown colour was sent: " + std::to_string(n));
    }
  }
  // Applied after the loop, so that "1;31" and "31;1" both give red 4 | 8 = 12.
  if (bold) foreground |= 8;
  // The PC layout: foreground in bits 0 to 3, background in 4 to 6, blink in 7. "0;1;37;44" gives
  // 15 | 1 << 4 = 0x1F.
  attribute_ = uint8_t(foreground | background << 4 | blink);
}

void TerminalModel::control(const std::string& parameters, char final) {
  std::vector<int> n = numbersOf(parameters);
  pendingWrap_ = 0;
  if (final == 'H') {
    // A missing or zero position means 1, and one past the edge is held at the edge: "30" on 25
    // rows goes to row 25, column 1.
    row_ = n[0] < 1 ? 1 : n[0];
    column_ = n.size() < 2 || n[1] < 1 ? 1 : n[1];
    if (row_ > rows_) row_ = rows_;
    if (column_ > columns_) column_ = columns_;
  } else if (final == 'J' && n[0] == 2) {
    for (Cell& c : cells_) c = Cell{' ', attribute_};
  } else if (final == 'K' && n[0] == 2) {
    for (int c = 1; c <= columns_; ++c)
      cells_[size_t(row_ - 1) * columns_ + (c - 1)] = Cell{' ', attribute_};
  } else if (final == 'm') {
    setGraphics(parameters);
  } else if ((final == 'h' || final == 'l') && parameters == "?25") {
    visible_ = final == 'h';
  } else if ((final == 'h' || final == 'l') && parameters == "?1049") {
    // Entering and leaving the alternate screen both blank the grid; the content from before is
    // not kept, and the cursor does not move.
    for (Cell& c : cells_) c = Cell{' ', 0x07};
  } else {
    throw std::runtime_error("an unknown sequence was sent: " + parameters + final);
  }
}

void TerminalModel::apply(const std::string& bytes) {
  std::string in = partial_ + bytes;
  partial_.clear();
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (b == 0x1B) {
      // Each break in this loop leaves i at the start of the unfinished item, so that the whole of
      // it is kept in partial_ and read again with the next write.
      if (i + 1 >= in.size()) break;
      if (in[i + 1] != '[') throw std::runtime_error("an escape without [ was sent");
      size_t end = i + 2;
      while (end < in.size() && !(in[end] >= 0x40 && in[end] <= 0x7E)) ++end;
      if (end >= in.size()) break;
      control(in.substr(i + 2, end - i - 2), in[end]);
      i = end + 1;
    } else if (b == '\r') {
      column_ = 1;
      pendingWrap_ = 0;
      ++i;
    } else if (b == '\n') {
      pendingWrap_ = 0;
      lineFeed();
      ++i;
    } else if (b == '\a') {
      ++i;
    } else {
      // The lead byte gives the length and the mask keeps its payload bits. E2 96 88 has length 3:
      // 0xE2 & 0x0F = 2, then six bits from each following byte make 0x2588.
      int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + length > in.size()) break;
      char32_t glyph = length == 1 ? b : b & (0x7F >> length);
      for (int k = 1; k < length; ++k) glyph = glyph << 6 | (in[i + k] & 0x3F);
      put(glyph);
      i += length;
    }
  }
  partial_ = in.substr(i);
}
