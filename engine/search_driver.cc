// The per-file search driver.
#include "engine/search_driver.h"

#include <algorithm>

#include "disk/dir_search.h"
#include "disk/files.h"
#include "engine/copy_records.h"
#include "engine/match_scanner.h"
#include "engine/report_line.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "screen/pauses.h"
#include "screen/status_row.h"
#include "settings/run_settings.h"

namespace {

// Files longer than this show the progress indicator, which steps every 30 pieces.
constexpr int64_t indicatorMinimumLength = 20000;
constexpr int indicatorEvery = 30;
constexpr int indicatorColumn = 76;
constexpr uint8_t upperHalfBlock = 0xDF;
constexpr uint8_t lowerHalfBlock = 0xDC;

struct Indicator {
  int64_t pieceCount = 0;  // a file of a terabyte has more pieces than an int counts
  uint8_t cellA = upperHalfBlock;
  uint8_t cellB = lowerHalfBlock;
  int indicatorSet = 0;
};

// The indicator after the pieces `first` to `last` of one run, as the steps
// of each piece would leave it: the cells made invisible at the first piece
// of a file unless it is a step, then the last step's cells.
void stepIndicatorOver(Indicator& ind, int64_t first, int64_t last) {
  const int large = fileLength(searchFile) > indicatorMinimumLength;
  if (!ind.indicatorSet) {
    if (!large || first % indicatorEvery != 0) {
      pokeAttribute(statusRow, indicatorColumn, 0);
      pokeAttribute(statusRow, indicatorColumn + 1, 0);
    }
    ind.indicatorSet = 1;
  }
  if (!large) return;
  const int64_t steps = last / indicatorEvery - (first - 1) / indicatorEvery;
  if (steps == 0) return;
  // Each step writes the cells and swaps them: the last one wrote them as
  // they stood after all the swaps before it.
  if ((steps - 1) % 2) std::swap(ind.cellA, ind.cellB);
  pokeCell(statusRow, indicatorColumn, ind.cellA, colourRed);
  pokeCell(statusRow, indicatorColumn + 1, ind.cellB, colourGreen);
  std::swap(ind.cellA, ind.cellB);
}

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

void showNotFound() {
  if (!settings.options.screenOff) writeLineCharacters(settings.options.searchText + " --NOT FOUND");
  if (settings.options.copyFileOpen) writeNotFoundRecord();
}

}  // namespace

PauseAction showFileHeader() {
  setColour(colourGreen, 0);
  writeLineText(horizontalRule());
  if (pagePause() == PauseAction::endSearch) return PauseAction::endSearch;
  setColour(colourLightBlue, 0);
  writeText("FILE: ");
  setColour(colourLightRed, 0);
  writeLineCharacters(foldCase(settings.target.placeToSearch));
  if (pagePause() == PauseAction::endSearch) return PauseAction::endSearch;
  setColour(colourLightBlue, 0);
  writeText(settings.interactive ? "SEARCHING FOR  ** " : "SEARCHING FOR ** ");
  setColour(colourYellow, 0);
  writeCharacters(settings.options.searchText);
  setColour(colourLightBlue, 0);
  writeLineText(" **");
  if (pagePause() == PauseAction::endSearch) return PauseAction::endSearch;
  setColour(settings.options.reportColour, 0);
  writeLineText(" ");
  return pagePause();
}

namespace {

// What every piece gets before it is read: the count, the indicator, the
// reminder and the look for ESC. One waiting key is taken a piece and,
// unless it is ESC, thrown away: a key typed ahead of a short search is
// left for what follows it ("Search another? (Y/N)"). Whether ESC came.
int takeKeys(int64_t pieces) {
  for (int64_t i = 0; i < pieces && keyWaiting(); ++i)
    if (inkey() == "\x1B") return 1;
  return 0;
}

void remindOfEsc() {
  if (!settings.screen.escLineShown && (settings.interactive || !settings.options.copyFileOpen)) showEscLine();
}

// A run of `clean` pieces known to hold no occurrence, as one step (after
// the indicator's): its count, the reminder and the keys its pieces would
// take one by one. Whether ESC came.
int passCleanPieces(Indicator& ind, int64_t clean) {
  ind.pieceCount += clean;
  remindOfEsc();
  return takeKeys(clean);
}

// The pieces of the open searchFile, the `file`th searched, from its start;
// `passable` what the backend said at its first piece.
SearchEnd searchPieces(int64_t file, int64_t passable) {
  Indicator ind;
  const int showIndicator = !settings.options.screenOff;
  auto beginPiece = [&] {
    ++ind.pieceCount;
    if (showIndicator) stepIndicator(ind);
    remindOfEsc();
    return takeKeys(1);
  };
  for (int first = 1;; first = 0) {
    // A run of pieces known to hold no occurrence is one step: the
    // indicator as its steps leave it, then passCleanPieces (a run is a
    // buffer's pieces, passed in microseconds) and the position moved past
    // it. It stops short of what a test's script has scheduled, which then
    // meets the search at the very piece it meets the piece-by-piece search.
    if (!first) passable = noteSearchPoint(file, ind.pieceCount + 1);
    if (int64_t clean = std::min(piecesWithoutText(), passable)) {
      if (showIndicator) stepIndicatorOver(ind, ind.pieceCount + 1, ind.pieceCount + clean);
      if (passCleanPieces(ind, clean)) return SearchEnd::escapeInFile;
      // (A file's shorter last piece ends it.)
      setFilePosition(searchFile, std::min(filePosition(searchFile) + clean * pieceLength, fileLength(searchFile)));
      if (atEnd()) break;
      continue;
    }
    if (beginPiece()) return SearchEnd::escapeInFile;
    scanOnePiece();
    if (settings.scan.matchPos > 0 && showReportLine() == PauseAction::endSearch) return SearchEnd::escapeAtPause;
    if (atEnd()) break;
  }
  if (!settings.scan.matchFound) showNotFound();
  return SearchEnd::finished;
}

}  // namespace

SearchEnd searchOneFile() {
  if (!settings.options.screenOff && showFileHeader() == PauseAction::endSearch) return SearchEnd::escapeAtPause;
  if (settings.options.copyFileOpen) writeFileHeaderRecord();
  const int64_t file = ++settings.scan.filesSearched;
  return searchPieces(file, noteSearchPoint(file, 1));
}

SearchEnd searchCleanFile(const std::string& path, int64_t length) {
  // (A file shown on a screen has its header and indicator there.)
  if (!settings.options.screenOff) {
    openForReading(searchFile, path);
    return searchOneFile();
  }
  if (settings.options.copyFileOpen) writeFileHeaderRecord();
  const int64_t file = ++settings.scan.filesSearched;
  const int64_t pieces = (length + pieceLength - 1) / pieceLength;
  const int64_t passable = noteSearchPoint(file, 1);
  // What a test's script has scheduled in this file meets it piece by
  // piece: the kept file is opened as it stands (no look at the disk; one
  // found clean as the walk listed it, with no bytes kept, is opened now)
  // and searched from its first piece.
  if (passable < pieces) {
    openForReading(searchFile, path);
    return searchPieces(file, passable);
  }
  letGoOfOpenedFile();
  // The whole file is the one run of clean pieces that searchPieces would
  // pass with the screen off.
  Indicator ind;
  if (passCleanPieces(ind, pieces)) return SearchEnd::escapeInFile;
  if (!settings.scan.matchFound) showNotFound();
  return SearchEnd::finished;
}
