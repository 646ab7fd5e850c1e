// "Search another? (Y/N)": every search of txtfindp ends here.
#include "screen/search_another.h"

#include "base/errors.h"
#include "disk/files.h"
#include "engine/run_settings.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "screen/pauses.h"
#include "screen/status_row.h"

void askSearchAnother() {
  clearStatusRow();
  putStatusText(29, "Search another? (Y/N)", colourYellow);
  for (;;) {
    std::string key = waitForKey();
    if (key == "Y" || key == "y") {
      closeFile(copyFile);
      closeFile(searchFile);
      closeFile(listFile);
      throw DialogueRestart{};
    }
    if (key == "N" || key == "n") {
      clearScreen();
      closeFile(listFile);
      if (settings.subdirMode) deleteIfPresent(treeListFile);
      endProgram(searchEndStatus());
    }
  }
}
