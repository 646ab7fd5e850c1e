// The end of a search. Both programs blank row 25 first, so that nothing of
// the search (the reminder, a prompt, the indicator) stays under the closing
// prompt or the shell's. txtfindp's answer decides between another pass and
// the end; txtfind ends at once.
#include "targets/search_end.h"

#include "base/errors.h"
#include "disk/change_watch.h"
#include "disk/files.h"
#include "machine/video.h"
#include "screen/pauses.h"
#include "screen/search_another.h"
#include "screen/status_row.h"
#include "settings/run_settings.h"
#include "targets/temp_lists.h"

int searchEndStatus() {
  if (settings.scan.anyMatchFound) return exitFound;
  return settings.scan.directoryLeftOut ? exitFailure : exitNotFound;
}

void endSearch(SearchEnd how) {
  // (No directory is looked at again: the watches go before any question.)
  endChangeWatch();
  clearStatusRow();
  if (settings.interactive) {
    if (askSearchAnother()) {
      closeFile(copyFile);
      closeFile(searchFile);
      closeFile(listFile);
      throw DialogueRestart{};
    }
    clearScreen();
    tempListsAtEnd(ListsEnd::searchEnded);
    endProgram(searchEndStatus());
  }
  tempListsAtEnd(how == SearchEnd::escapeAtPause ? ListsEnd::searchLeftAtPause : ListsEnd::searchEnded);
  endProgram(searchEndStatus());
}

void pagePauseInRoute() {
  if (pagePause() == PauseAction::endSearch) endSearch(SearchEnd::escapeAtPause);
}
