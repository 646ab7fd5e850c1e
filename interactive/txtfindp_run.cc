// txtfindp's run: the values kept for the whole run are set once, then every
// pass starts at restartDialogue, also after a reported path error and after
// "Y" to "Search another? (Y/N)".
#include "interactive/txtfindp_run.h"

#include "base/errors.h"
#include "disk/drives.h"
#include "interactive/dialogue.h"
#include "machine/machine.h"
#include "settings/run_settings.h"
#include "targets/program_run.h"
#include "targets/recovery.h"

int runTxtfindp() {
  settings = RunSettings{};
  settings.interactive = 1;
  settings.target.startDirectory = currentDirectory();
  settings.options.reportColour = 3;
  settings.target.subdirListReady = 0;
  // Every page of the dialogue, and of a search's pauses, needs 24 rows.
  setRowsNeeded(24);
  int status = exitFailure;
  {
    // The shutdown may still meet a failure (the report's last write
    // refused): it sets the status before the status is returned.
    RunShutdown shutdown{status};
    try {
      for (;;) {
        try {
          try {
            restartDialogue();
          } catch (const RunTimeError& error) {
            // Passed over with nothing of the pass left to go on with: the
            // dialogue starts again.
            recoverFromError(error);
          }
        } catch (const DialogueRestart&) {
        }
      }
    } catch (const ProgramEnd& end) {
      status = end.status;
    } catch (const RunTimeError&) {
      status = exitFailure;  // an error inside the recovery stops the program
    }
  }
  return status;
}
