// "Search another? (Y/N)": every search of txtfindp ends here.
#include "screen/search_another.h"

#include <string>

#include "machine/machine.h"
#include "screen/status_row.h"
#include "settings/run_settings.h"

int askSearchAnother() {
  clearStatusRow();
  putStatusText(29, "Search another? (Y/N)", colourYellow);
  for (;;) {
    std::string key = waitForKey();
    if (key == "Y" || key == "y") return 1;
    if (key == "N" || key == "n") return 0;
  }
}
