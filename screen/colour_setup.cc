// The colour selection. Each choice line is written in the very colour it
// selects, as a bar across the grey box.
#include "screen/colour_setup.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

#include "machine/line_input.h"
#include "machine/video.h"
#include "screen/boxes.h"
#include "settings/run_settings.h"

namespace {

// Draws the selection box, writes a table of positioned texts over it and turns the typed line
// into a colour. The parser finds the end of the number by hand, converts that part alone and
// looks up the rounded value in a table whose slot 0 is the default. The result goes into the
// shared run settings.
struct Text {
  int row;
  int column;
  int foreground;
  int background;
  const char* text;
};

// Must be defined before `texts`, which keeps its c_str(): objects in one file are initialised in
// order of definition.
const std::string rule(26, '\xC4');

const Text texts[] = {
    {6, 34, 4, 7, "COLOR SETUP"},
    {7, 27, 0, 7, rule.c_str()},
    {8, 23, 1, 7, "INFORMATION HEADER COLORS AND HIGH-"},
    {9, 23, 1, 7, "LIGHTED TEXT ARE PREDETERMINED. YOU"},
    {10, 23, 1, 7, "MAY SPECIFY THE REPORTING LINE FRAG-"},
    {11, 23, 1, 7, "MENTS IN THE FOLLOWING COLORS:"},
    {13, 30, 9, 0, " 1.)   BLUE          "},
    {14, 30, 2, 0, " 2.)   GREEN         "},
    {15, 30, 3, 0, " 3.)   CYAN (DEFAULT)"},
    {16, 30, 12, 0, " 4.)   RED           "},
    {17, 30, 7, 0, " 5.)   DOS WHITE     "},
    {20, 23, 1, 7, "Press <ENTER> after selection"},
};

constexpr int colourOfChoice[6] = {3, 9, 2, 3, 12, 7};

}  // namespace

int colourOfEntry(const std::string& entry) {
  // A number as the console's number input reads it: leading blanks, a sign,
  // digits with a fraction or an exponent; whatever follows is not read.
  size_t at = entry.find_first_not_of(' ');
  if (at == std::string::npos) return colourOfChoice[0];
  size_t start = at;
  auto digits = [&] {
    size_t from = at;
    while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9') ++at;
    return at > from;
  };
  if (entry[at] == '+' || entry[at] == '-') ++at;
  bool whole = digits();
  // Steps over the point even when no digit follows, so "4." reads as 4, while "." alone gives the
  // default.
  bool fraction = at < entry.size() && entry[at] == '.' && (++at, digits());
  if (!whole && !fraction) return colourOfChoice[0];
  size_t mantissaEnd = at;
  if (at < entry.size() && (entry[at] == 'E' || entry[at] == 'e')) {
    ++at;
    if (at < entry.size() && (entry[at] == '+' || entry[at] == '-')) ++at;
    // An exponent without digits is dropped: "4E+" reads as 4.
    if (!digits()) at = mantissaEnd;
  }
  double value = std::strtod(entry.substr(start, at - start).c_str(), nullptr);
  // "1E999" becomes infinity and ends here, before lrint gets a value it cannot represent.
  if (!std::isfinite(value) || std::fabs(value) > 32767) return colourOfChoice[0];
  // lrint follows the current rounding mode; this one takes 2.5 to 2 and 3.5 to 4.
  std::fesetround(FE_TONEAREST);
  long choice = std::lrint(value);
  return choice >= 1 && choice <= 5 ? colourOfChoice[choice] : colourOfChoice[0];
}

void colourSetup() {
  drawShadedBox(5, 18, 22, 61, 2, 7, 4);
  for (const Text& t : texts) {
    setColour(t.foreground, t.background);
    placeCursor(t.row, t.column);
    writeText(t.text);
  }
  // Row 20 is already written; going back leaves the echo right behind the prompt.
  placeCursor(19, 23);
  showCursor(1);
  setColour(0, 7);
  writeText("ENTER SELECTION NUMBER: ");
  settings.options.reportColour = colourOfEntry(readLineWithEcho());
}
