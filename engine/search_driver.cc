// The per-file search driver.
#include "engine/search_driver.h"

#include "dos/errors.h"
#include "dos/files.h"
#include "dos/machine.h"
#include "dos/video.h"
#include "engine/copy_records.h"
#include "engine/match_scanner.h"
#include "engine/report_line.h"
#include "engine/run_settings.h"
#include "screen/pauses.h"
#include "screen/search_another.h"
#include "screen/status_row.h"

namespace {

constexpr int indicatorColumn = 76;
constexpr uint8_t upperHalfBlock = 0xDF;
constexpr uint8_t lowerHalfBlock = 0xDC;

struct Indicator {
  int64_t pieceCount = 0;  // a file of a terabyte has more pieces than an int counts
  uint8_t cellA = upperHalfBlock;
  uint8_t cellB = lowerHalfBlock;
  int indicatorSet = 0;
};

void stepIndicator(Indicator& ind) {
  if (ind.pieceCount % indicatorEvery == 0 && fileLength(searchFile) > indicatorMinimumLength) {
    pokeCell(statusRow, indicatorColumn, ind.cellA, colourRed);
    pokeCell(statusRow, indicatorColumn + 1, ind.cellB, colourGreen);
    std::swap(ind.cellA, ind.cellB);
    ind.indicatorSet = 1;
  }
  if (!ind.indicatorSet) {
    // An indicator left by the previous file disappears.
    pokeAttribute(statusRow, indicatorColumn, 0);
    pokeAttribute(statusRow, indicatorColumn + 1, 0);
    ind.indicatorSet = 1;
  }
}

[[noreturn]] void endSearchByEscape() {
  clearStatusRow();
  if (settings.interactive) askSearchAnother();
  if (settings.subdirMode) {
    closeFile(listFile);
    deleteIfPresent(treeListFile);
  }
  endProgram(searchEndStatus());
}

void showNotFound() {
  if (!settings.screenOff) writeLineText(settings.searchText + " --NOT FOUND");
  if (settings.copyFileOpen) writeNotFoundRecord();
}

}  // namespace

void showFileHeader() {
  setColour(colourGreen, 0);
  writeLineText(horizontalRule());
  pagePause();
  setColour(colourLightBlue, 0);
  writeText("FILE: ");
  setColour(colourLightRed, 0);
  writeLineText(foldCase(settings.placeToSearch));
  pagePause();
  setColour(colourLightBlue, 0);
  writeText(settings.interactive ? "SEARCHING FOR  ** " : "SEARCHING FOR ** ");
  setColour(colourYellow, 0);
  writeText(settings.searchText);
  setColour(colourLightBlue, 0);
  writeLineText(" **");
  pagePause();
  setColour(settings.reportColour, 0);
  writeLineText(" ");
  pagePause();
}

void searchOneFile() {
  if (!settings.screenOff) showFileHeader();
  if (settings.copyFileOpen) writeFileHeaderRecord();
  Indicator ind;
  const int showIndicator = !settings.screenOff;
  const int escLineWanted = settings.interactive || !settings.copyFileOpen;
  // What every piece gets before it is read: the count, the indicator, the
  // reminder and the look for ESC.
  auto beginPiece = [&] {
    ++ind.pieceCount;
    if (showIndicator) stepIndicator(ind);
    if (!settings.escLineShown && escLineWanted) showEscLine();
    if (keyWaiting() && inkey() == "\x1B") endSearchByEscape();
  };
  for (;;) {
    // Pieces known to hold no occurrence are passed over without the scan.
    int ended = 0;
    for (int64_t clean = piecesWithoutText(); clean > 0 && !ended; --clean) {
      beginPiece();
      setFilePosition(searchFile, filePosition(searchFile) + pieceLength);
      ended = atEnd();
    }
    if (ended) break;
    beginPiece();
    scanOnePiece();
    if (settings.matchPos > 0) showReportLine();
    if (atEnd()) break;
  }
  if (!settings.matchFound) showNotFound();
}
