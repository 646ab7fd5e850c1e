// The page pause and the text-match pause. Behind a pipe there is no screen
// to read, so neither waits.
#include "screen/pauses.h"

#include "base/errors.h"
#include "disk/files.h"
#include "engine/match_scanner.h"
#include "engine/report_line.h"
#include "engine/run_settings.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "screen/search_another.h"
#include "screen/status_row.h"

namespace {

constexpr int pageStopRow = 24;
constexpr int64_t stepBytes = 350;
const std::string keyEsc = "\x1B";
const std::string keyEnter = "\r";
const std::string keyBackspace = "\b";
const std::string keySpace = " ";

const std::string pagePrompt = "Press any key to continue      ESC to Quit           ";

void stepBack() {
  int64_t p = filePosition(searchFile);
  int64_t target = p - stepBytes * settings.contextBlocks;
  if (target <= 0) {
    settings.contextBlocks = 1;
    target = 0;
  }
  setFilePosition(searchFile, target);
  clearScreen();
  showMatchHelpLine();
  showContextLines();
  settings.contextBlocks += 1;
}

}  // namespace

int searchEndStatus() { return settings.anyMatchFound ? exitFound : exitNotFound; }

void endSearchAtPause() {
  if (settings.interactive) askSearchAnother();
  endProgram(searchEndStatus());
}

void pagePause() {
  if (!settings.pausePage || cursorRow() != pageStopRow || !screenPresent()) return;
  putStatusText(19, pagePrompt, colourYellow);
  if (waitForKey() == keyEsc) {
    if (!settings.interactive) clearStatusRow();
    endSearchAtPause();
  }
  clearScreen();
  settings.escLineShown = 0;
}

void matchPause() {
  if (!screenPresent()) return;
  clearStatusRow();
  showMatchHelpLine();
  settings.contextBlocks = 1;
  // Only a key moves the read position, so after the first look (which takes
  // a key already waiting) the pause may as well block until the next key.
  std::string key = inkey();
  for (;;) {
    if (key == keyEsc) {
      clearStatusRow();
      if (!settings.interactive) settings.escLineShown = 0;
      endSearchAtPause();
    } else if (key == keyEnter) {
      clearStatusRow();
      settings.escLineShown = 0;
      return;
    } else if (key == keyBackspace) {
      stepBack();
    } else if (key == keySpace) {
      settings.contextBlocks = 1;
      showContextLines();
    }
    if (atEnd()) {
      setColour(settings.reportColour, 0);
      if (settings.interactive) waitForKey();
      clearStatusRow();
      settings.escLineShown = 0;
      return;
    }
    key = waitForKey();
  }
}
