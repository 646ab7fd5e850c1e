// The dialogue. Each answer is read with echo, in green, at its field; a
// refused answer shows why and starts the dialogue afresh, so no pass keeps
// an answer of a refused one.
#include "interactive/dialogue.h"

#include <string>

#include "base/charset.h"
#include "base/errors.h"
#include "engine/copy_records.h"
#include "engine/match_scanner.h"
#include "interactive/help_pages.h"
#include "machine/line_input.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "screen/boxes.h"
#include "screen/colour_setup.h"
#include "screen/place_message.h"
#include "settings/run_settings.h"
#include "targets/places.h"
#include "targets/recovery.h"
#include "targets/search_end.h"
#include "targets/search_place.h"
#include "targets/temp_lists.h"
#include "targets/tree_list.h"

namespace {

constexpr int green = 2;
constexpr int answerColour = green;

struct Text {
  int row;
  int column;
  int colour;
  const char* text;
};

const Text titleTexts[] = {
    {6, 23, 2, "** TXTFINDP - TEXT SEARCH PROGRAM **"},
    {7, 25, 2, "FINDS TEXT IN ANY FILE, ANY FORMAT"},
    {9, 15, 12, "ENTER TEXT TO SEARCH FOR: "},
    {10, 15, 12, "(Q)uit, (?)-HELP, (/c)-Color selection"},
    {12, 15, 12, "ENTER PAUSE MODE (P,T,N,Q): "},
    {13, 15, 12, "(P)ause-page, (T)ext-match pause"},
    {14, 15, 12, "(N)one, (Q)uit"},
    {16, 15, 12, "ENTER PLACE TO SEARCH: "},
    {17, 15, 12, "Directory/file(full path) [/r](subdirs) or (-)search file"},
    {19, 15, 12, "COPY FILE: "},
    {20, 15, 12, "Full path or (N)one, (Q)uit"},
    {21, 27, 13, "  Enter Data,  Press <ENTER>  "},
};

constexpr int placeRow = 16;
constexpr int placeColumn = 38;
constexpr int blinkingCyan = 19;
constexpr int cyan = 3;

std::string withoutLeadingBlanks(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first);
}

std::string withoutTrailingBlanks(const std::string& s) {
  size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? "" : s.substr(0, last + 1);
}

std::string answerAt(int row, int column) {
  placeCursor(row, column);
  return readLineWithEcho();
}

[[noreturn]] void restart() { throw DialogueRestart{}; }

[[noreturn]] void quit() {
  clearScreen();
  tempListsAtEnd(ListsEnd::quitAsked);
  endProgram(searchEndStatus());
}

// Runs `step`; a run-time error in it goes to the recovery. Whether the
// recovery passed it over (the step then counts as not done).
template <class Step>
int passedOver(Step step) {
  try {
    step();
    return 0;
  } catch (const RunTimeError& error) {
    recoverFromError(error);
    return 1;
  }
}

void resetPass() {
  settings.options.copyFileOpen = 0;
  settings.target.route = Route::oneFile;
  settings.options.pausePage = 0;
  settings.options.pauseMatch = 0;
  settings.target.ignorePathErrors = 0;
  settings.target.badExtension = 0;
  settings.scan.matchFound = 0;
  settings.scan.copyMark = 0;
  settings.screen.escLineShown = 0;
}

void takeTextAnswer() {
  std::string answer = answerAt(9, 41);
  std::string text = foldCase(withoutLeadingBlanks(withoutTrailingBlanks(answer)));
  // Blanks alone are no text anyone searches for: the screen starts afresh.
  if (text.empty()) restart();
  if (text == "Q") quit();
  if (text.rfind("/C", 0) == 0) {
    clearScreen();
    colourSetup();
    clearScreen();
    restart();
  }
  if (text[0] == '?') {
    clearScreen();
    showHelp();
    clearScreen();
    restart();
  }
  settings.options.searchText = text;
}

void takePauseModeAnswer() {
  std::string answer = withoutLeadingBlanks(answerAt(12, 43));
  char mode = answer.empty() ? ' ' : answer[0];
  if (mode == 'P' || mode == 'p') settings.options.pausePage = 1;
  if (mode == 'T' || mode == 't') settings.options.pauseMatch = 1;
  if (mode == 'Q' || mode == 'q') quit();
}

// Writes 34 blanks over the place field in the colour in force, then `text`
// there in `colour`.
void showInPlaceField(const std::string& text, int colour) {
  placeCursor(placeRow, placeColumn);
  writeText(std::string(34, ' '));
  placeCursor(placeRow, placeColumn);
  setColour(colour, 0);
  writeCharacters(text);
}

[[noreturn]] void refusePlace() {
  showPlaceMessage();
  settings.target.placeToSearch.clear();
  restart();
}

// The subdirectory switch honoured: the tree list of the place, built anew
// or, for the place of the list built last, that list again while it is the
// one this run wrote (another run may have written its own since).
void takeSubdirectoryPlace(const std::string& place, const SubdirectoryPlace& parts) {
  if (settings.target.subdirListReady && place == settings.target.lastSubdirPlace && holdTreeListAgain()) {
    takeTreeListAsPlace();
    return;
  }
  settings.target.lastSubdirPlace = place;
  // No directory part to walk from: the place is no file.
  if (!parts.hasBase) {
    settings.target.placeToSearch = place;
    refusePlace();
  }
  settings.target.subdirBase = parts.base;
  settings.target.subdirSpec = parts.spec;
  settings.target.route = Route::subdirectories;
  if (textLength(settings.target.subdirSpec) < 3) {
    settings.target.badExtension = 1;
    refusePlace();
  }
  placeCursor(placeRow, placeColumn);
  writeText(std::string(34, ' '));
  showCursor(0);
  placeCursor(placeRow, placeColumn);
  setColour(blinkingCyan, 0);
  writeText("READING DISK...ONE MOMENT PLEASE");
  updateScreen();
  buildDirectoryList();
  showInPlaceField("FINISHED - PROCEED", cyan);
  setColour(answerColour, 0);
  settings.target.subdirListReady = 1;
  takeTreeListAsPlace();
}

void takePlaceAnswer() {
  setColour(answerColour, 0);
  settings.target.placeToSearch = withoutLeadingBlanks(answerAt(placeRow, placeColumn));
  const std::string& place = settings.target.placeToSearch;
  int subdirectories = place.find(" /R") != std::string::npos || place.find(" /r") != std::string::npos;
  const std::string cut = place.substr(0, place.find(' '));
  SubdirectoryPlace parts = subdirectoryPlace(place);
  if (subdirectories && parts.honoured) {
    takeSubdirectoryPlace(cut, subdirectoryPlace(cut));
  } else {
    settings.target.route = routeOf(place);
    if (listMode()) settings.target.placeToSearch = place.substr(1);
  }

  int found = 0;
  // A check the recovery passed over is not made.
  if (!passedOver([&] { found = placeNamesAFile(settings.target.placeToSearch); }) && !found) refusePlace();
  const std::string& checked = settings.target.placeToSearch;
  if (checked.empty() || checked.back() == '\\' || checked.back() == ':' ||
      checked.find(':') == std::string::npos || textLength(checked) <= 3 ||
      settings.target.route == Route::wildcardList)
    refusePlace();
}

[[noreturn]] void refuseCopyFile() {
  settings.target.ignorePathErrors = 0;
  raiseError(errorPathNotFound);
}

void takeCopyFileAnswer() {
  placeCursor(19, 26);
  showCursor(1);
  std::string answer = withoutLeadingBlanks(readLineWithEcho());
  if (answer.empty() || answer == "N" || answer == "n") {
    settings.options.copyFileOpen = 0;
    return;
  }
  if (answer == "Q" || answer == "q") {
    tempListsAtEnd(ListsEnd::quitAsked);
    clearScreen();
    endProgram(searchEndStatus());
  }
  if (answer.find(":\\") == std::string::npos || answer.back() == '\\' || textLength(answer) <= 3)
    refuseCopyFile();
  // A copy file that cannot be opened for any reason is refused as a path:
  // a search must not go on as if its report were being kept.
  try {
    openCopyFile(answer);
  } catch (const RunTimeError& error) {
    if (error.number != errorPathNotFound && error.number != errorDiskNotReady) reportHostFailure(error);
    refuseCopyFile();
  }
}

[[noreturn]] void search() {
  clearScreen();
  setColour(settings.options.reportColour, 0);
  searchPlace();
}

}  // namespace

void drawTitleScreen() {
  setColour(1, 0);
  drawFrame(3, 5, 23, 76, 2);
  setColour(3, 0);
  drawFrame(4, 7, 22, 74, 2);
  for (const Text& t : titleTexts) {
    setColour(t.colour, 0);
    placeCursor(t.row, t.column);
    writeText(t.text);
  }
}

void restartDialogue() {
  // The pass before is over, and with it its use of the temporary lists: a
  // run resting at its title screen keeps no other run from them.
  releaseTempLists();
  setColour(1, 0);
  clearScreen();
  resetPass();
  drawTitleScreen();
  setColour(answerColour, 0);
  takeTextAnswer();
  takePauseModeAnswer();
  takePlaceAnswer();
  takeCopyFileAnswer();
  search();
}
