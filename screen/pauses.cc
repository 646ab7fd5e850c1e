// The page pause and the text-match pause. Behind a pipe there is no screen
// to read, so neither waits.
#include "screen/pauses.h"

#include <string>

#include "machine/machine.h"
#include "machine/video.h"
#include "screen/status_row.h"
#include "settings/run_settings.h"

namespace {

constexpr int pageStopRow = 24;
constexpr int64_t stepBytes = 350;
const std::string keyEsc = "\x1B";
const std::string keyEnter = "\r";
const std::string keyBackspace = "\b";
const std::string keySpace = " ";

const std::string pagePrompt = "Press any key to continue      ESC to Quit           ";

// The end of the file ends the pause: txtfindp holds the last view until a
// key (any key: ESC here only ends the pause), txtfind goes on at once.
PauseStep endAtFileEnd() {
  setColour(settings.options.reportColour, 0);
  if (settings.interactive) waitForKey();
  clearStatusRow();
  settings.screen.escLineShown = 0;
  return {PauseAction::goOn, 0};
}

}  // namespace

PauseAction pagePause() {
  if (!settings.options.pausePage || cursorRow() != pageStopRow || !screenPresent()) return PauseAction::goOn;
  putStatusText(19, pagePrompt, colourYellow);
  if (waitForKey() == keyEsc) return PauseAction::endSearch;
  clearScreen();
  settings.screen.escLineShown = 0;
  return PauseAction::goOn;
}

PauseStep matchPause(MatchPause& pause, int64_t position, int atEnd) {
  if (!screenPresent()) return {PauseAction::goOn, position};
  std::string key;
  if (!pause.begun) {
    pause.begun = 1;
    clearStatusRow();
    showMatchHelpLine();
    settings.screen.contextBlocks = 1;
    // Only a key moves the read position, so after the first look (which
    // takes a key already waiting) the pause may as well block until the next key.
    key = inkey();
  } else {
    // Back from the lines the last step asked for: a view shown by
    // BACKSPACE makes the next one a block wider, once the display has
    // limited the blocks it showed.
    if (pause.widening) settings.screen.contextBlocks += 1;
    pause.widening = 0;
    if (atEnd) return endAtFileEnd();
    key = waitForKey();
  }
  for (;;) {
    if (key == keyEsc) {
      if (!settings.interactive) settings.screen.escLineShown = 0;
      return {PauseAction::endSearch, position};
    }
    if (key == keyEnter) {
      clearStatusRow();
      settings.screen.escLineShown = 0;
      return {PauseAction::goOn, position};
    }
    if (key == keyBackspace) {
      int64_t from = position - stepBytes * settings.screen.contextBlocks;
      if (from <= 0) {
        settings.screen.contextBlocks = 1;
        from = 0;
      }
      clearScreen();
      showMatchHelpLine();
      pause.widening = 1;
      return {PauseAction::showContext, from};
    }
    if (key == keySpace) {
      settings.screen.contextBlocks = 1;
      return {PauseAction::showContext, position};
    }
    if (atEnd) return endAtFileEnd();
    key = waitForKey();
  }
}
