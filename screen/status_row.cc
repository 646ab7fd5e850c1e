// The status-row operations shared by both programs.
#include "screen/status_row.h"

#include "base/cp437.h"
#include "machine/video.h"
#include "settings/run_settings.h"

// Writes to row 25 go cell by cell at columns counted from 1. putStatusText puts one byte in each
// cell and drops what would pass the last column, which suits the fixed prompts; the file name may
// hold characters of several bytes or two cells, so it goes through pokeCharacters instead.
void putStatusText(int column, const std::string& text, int attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    int c = column + static_cast<int>(i);
    if (c > screenColumns) break;
    pokeCell(statusRow, c, static_cast<uint8_t>(text[i]), static_cast<uint8_t>(attribute));
  }
}

void clearStatusRow() {
  for (int c = 1; c <= screenColumns; ++c) pokeCell(statusRow, c, ' ', 0);
}

void showEscLine() {
  putStatusText(36, "ESC - Quit", colourYellow);
  settings.screen.escLineShown = 1;
}

std::string displayFileName(const std::string& place) {
  std::string name = dosUpperCase(place);
  size_t slash = name.rfind('\\');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  return name;
}

void showMatchHelpLine() {
  const std::string help = "ESC-Quit|<ENTER> Next Match|<SPACE> +5 Lines|<BACKSPACE> -5 Lines|";
  for (size_t i = 0; i < help.size(); ++i)
    putStatusText(2 + static_cast<int>(i), help.substr(i, 1),
                  help[i] == '|' ? colourLightBlue : colourYellow);
  // The name's first 12 characters; the cells it leaves keep their characters.
  const std::string name = displayFileName(settings.target.placeToSearch);
  // The help's 66 characters start at column 2 and end at 67, which leaves columns 68 to 79 for
  // the name.
  const int used = pokeCharacters(statusRow, 68, name, colourLightRed, 12);
  // REPORT.TXT uses 10 cells, so k takes 11 and 12 and colours columns 78 and 79.
  for (int k = used + 1; k <= 12; ++k) pokeAttribute(statusRow, 67 + k, colourLightRed);
}
