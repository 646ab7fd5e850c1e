// Screens compared with their pictures.
#include "tests/support/screen_picture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/cp437.h"

namespace {

std::string picturePath(const std::string& name) {
  return std::string(TXTFIND_SOURCE_DIR) + "/tests/screens/" + name + ".screen";
}

// getline gives no extra line for the newline at the end, but keeps the empty line between the two
// halves of a picture.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// Text rows first, an empty line, then one row of attributes for each text row, with two hex
// digits a cell.
std::string screenPicture(const VideoMemory& screen) {
  std::string picture;
  for (int row = 0; row < screenRows; ++row) {
    std::string text;
    for (int c = 0; c < screenColumns; ++c) text += char(screen.cells[row * screenColumns + c].character);
    picture += glyphsToUtf8(text) + "\n";
  }
  picture += "\n";
  for (int row = 0; row < screenRows; ++row) {
    for (int c = 0; c < screenColumns; ++c) {
      // Two digits and the closing zero byte.
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", screen.cells[row * screenColumns + c].attribute);
      picture += hex;
    }
    picture += "\n";
  }
  return picture;
}

std::string differenceFromPicture(const VideoMemory& screen, const std::string& name) {
  const std::string picture = screenPicture(screen);
  // With this variable set, the picture is written anew and no difference is reported, so such a
  // run checks nothing.
  if (std::getenv("TXTFIND_WRITE_SCREENS")) {
    std::ofstream(picturePath(name), std::ios::binary) << picture;
    return "";
  }
  std::ifstream in(picturePath(name), std::ios::binary);
  if (!in) return "no picture " + picturePath(name);
  std::ostringstream kept;
  kept << in.rdbuf();
  std::vector<std::string> want = linesOf(kept.str());
  std::vector<std::string> got = linesOf(picture);
  // Goes to the longer of the two, so a picture cut short shows as "(none)" against the line it
  // lacks.
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    std::string w = i < want.size() ? want[i] : "(none)";
    std::string g = i < got.size() ? got[i] : "(none)";
    if (w == g) continue;
    const bool attributes = i > size_t(screenRows);
    // Text lines count from 0 and rows from 1. With 25 rows, index 25 is the empty line and index
    // 26 is attribute row 1.
    const size_t row = attributes ? i - screenRows : i + 1;
    return std::string(attributes ? "attributes of row " : "row ") + std::to_string(row) + " of " + name +
           ":\n  want '" + w + "'\n  got  '" + g + "'";
  }
  return "";
}
