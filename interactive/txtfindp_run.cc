// txtfindp's run: the values kept for the whole run are set once, then every
// pass starts at restartDialogue, also after a reported path error and after
// "Y" to "Search another? (Y/N)".
#include "interactive/txtfindp_run.h"

#include "base/errors.h"
#include "disk/drives.h"
#include "disk/files.h"
#include "disk/read_ahead.h"
#include "engine/run_settings.h"
#include "interactive/dialogue.h"
#include "machine/machine.h"
#include "targets/recovery.h"
#include "targets/tree_list.h"

int runTxtfindp() {
  settings = RunSettings{};
  settings.interactive = 1;
  settings.startDirectory = currentDirectory();
  settings.reportColour = 3;
  settings.subdirListReady = 0;
  // Every page of the dialogue, and of a search's pauses, needs 24 rows.
  setRowsNeeded(24);
  int status = exitFailure;
  struct Finish {
    int& status;
    ~Finish() {
      try {
        closeAllFiles();
      } catch (const RunTimeError& error) {
        reportHostFailure(error);
        status = exitFailure;
      }
      // A signal leaves none of the temporary lists behind.
      if (status > 128 && (settings.subdirMode || settings.subdirListReady)) removeTempLists();
      endReadAhead();
      unlockFile();
      backend().endSession();
    }
  } finish{status};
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
  return status;
}
