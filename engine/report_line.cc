// The report step and the context display.
#include "engine/report_line.h"

#include <vector>

#include "disk/files.h"
#include "engine/copy_records.h"
#include "engine/match_scanner.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "settings/run_settings.h"

int highlightWalk(const std::string& piece, const std::string& upper, int position, int count) {
  // The walk is deliberately this four-step walk, odd as it is: a later
  // occurrence is coloured only when it is found before its first byte has
  // gone by, which needs two bytes between it and the one before (ABAB shows
  // one yellow AB, ABxxAB two). Users compare screens with earlier runs, so
  // the colours must not change. Bytes of one colour are written together.
  const int length = static_cast<int>(settings.options.searchText.size());
  const std::string_view bytes(piece);
  int p = position;
  const int n = static_cast<int>(piece.size());
  int runStart = 0;
  auto colourFrom = [&](int j, int colour) {
    writeCharacters(bytes.substr(runStart, j - 1 - runStart));
    runStart = j - 1;
    setColour(colour, 0);
  };
  if (count <= 1) {
    // With one occurrence (or none) the walk never searches again: the
    // colour changes at the occurrence and after it, nowhere else.
    if (p >= 1 && p <= n) colourFrom(p, colourYellow);
    if (p + length >= 1 && p + length <= n) colourFrom(p + length, settings.options.reportColour);
    writeCharacters(bytes.substr(runStart));
    return p;
  }
  // Every place the text starts in `upper`, overlapping ones too, so that
  // each search of the walk is a look into this table: at[k] is what
  // findFrom from position k gives.
  const int u = static_cast<int>(upper.size());
  std::vector<int> at(size_t(u) + 2, 0);
  for (int k = findFrom(1, upper, settings.options.searchText); k > 0;
       k = findFrom(k + 1, upper, settings.options.searchText))
    at[k] = k;
  for (int k = u; k >= 1; --k)
    if (!at[k]) at[k] = at[k + 1];
  for (int j = 1; j <= n; ++j) {
    if (j == p) colourFrom(j, colourYellow);
    if (j == p + length) colourFrom(j, settings.options.reportColour);
    if (p + length < j) p = p + 1 <= u ? at[p + 1] : 0;
  }
  writeCharacters(bytes.substr(runStart));
  return p;
}

namespace {

void writeReportPrefix() {
  setColour(colourYellow, 0);
  writeText("--  ");
  setColour(settings.options.reportColour, 0);
}

// Appends the record of `piece` unless the copy file has it already: each
// piece of a file is written once, however often it is shown.
void recordOnce(const std::string& piece) {
  if (!settings.options.copyFileOpen) return;
  int64_t position = filePosition(searchFile);
  if (position <= settings.scan.copyMark) return;
  writeReportRecord(piece);
  settings.scan.copyMark = position;
}

// The text-match pause, with the context lines it asks for shown from where
// it moves the read position: the search reads on from wherever the viewing
// left it.
PauseAction holdAtMatch() {
  MatchPause pause;
  for (;;) {
    PauseStep step = matchPause(pause, filePosition(searchFile), atEnd());
    if (step.action != PauseAction::showContext) return step.action;
    setFilePosition(searchFile, step.from);
    showContextLines();
  }
}

}  // namespace

PauseAction showReportLine() {
  blankControlsInPlace(settings.scan.chunk);
  recordOnce(settings.scan.chunk);
  // The run has found the text once the line is out, also when ESC at the
  // pause that follows ends it.
  settings.scan.anyMatchFound = 1;
  if (!settings.options.screenOff) {
    if (screenPresent()) {
      writeReportPrefix();
      settings.scan.matchPos = highlightWalk(settings.scan.chunk, settings.scan.chunkUpper, settings.scan.matchPos,
                                             settings.scan.matchCount);
      writeText(std::string_view("\0", 1));
      endLine();
    } else {
      // Without a screen (through a pipe) only the line's bytes are seen.
      setColour(settings.options.reportColour, 0);
      writeTextLine("--  ", settings.scan.chunk, std::string_view("\0", 1));
    }
    if (settings.options.pauseMatch && holdAtMatch() == PauseAction::endSearch) return PauseAction::endSearch;
    if (pagePause() == PauseAction::endSearch) return PauseAction::endSearch;
  }
  settings.scan.matchFound = 1;
  return PauseAction::goOn;
}

void showContextLines() {
  if (settings.screen.contextBlocks > 5) settings.screen.contextBlocks = 5;
  const int lines = 5 * settings.screen.contextBlocks;
  for (int i = 0; i < lines; ++i) {
    std::string piece = blankControls(readChunk());
    // (With the bytes after it that an occurrence beginning in it takes,
    // blanked first as the piece is.)
    std::string upper;
    foldPieceInto(piece, upper, 1);
    int p = findFrom(1, upper, settings.options.searchText);
    if (p > static_cast<int>(piece.size())) p = 0;
    int c = countOccurrences(upper, settings.options.searchText, static_cast<int>(piece.size()));
    if (p > 0) {
      writeReportPrefix();
      highlightWalk(piece, upper, p, c);
      recordOnce(piece);
      setColour(settings.options.reportColour, 0);
      writeText(std::string(1, '\0'));
      endLine();
    } else {
      setColour(settings.options.reportColour == colourGreen ? colourRed : colourGreen, 0);
      writeText("    ");
      writeCharacters(piece);
      endLine();
    }
  }
}
