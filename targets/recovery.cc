// The error recovery. txtfind reports a missing path or drive and ends,
// passes a missing file over, and ends without a message on anything else;
// where the host refused something we name it on standard error, since a
// silent failure would look like a search that found nothing. txtfindp
// reports a missing path or drive with tones and a blinking message and
// starts its dialogue again, and passes everything else over (a host's
// refusal is named on standard error once the screen is given back).
#include "targets/recovery.h"

#include "disk/files.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "screen/error_tones.h"
#include "settings/run_settings.h"
#include "targets/temp_lists.h"

namespace {

void recoverTxtfind(const RunTimeError& error) {
  if (isPathError(error.number)) {
    if (settings.target.ignorePathErrors && !subdirMode()) return;
    writeLineText("PATH NOT FOUND - PLEASE CHECK");
    tempListsAtEnd(ListsEnd::failureReported);
    endProgram(exitFailure);
  }
  if (error.number == errorFileNotFound) return;
  if (error.number == errorOutOfMemory) {
    writeLineText("NOT ENOUGH MEMORY TO RUN");
    tempListsAtEnd(ListsEnd::runCutShort);
    endProgram(exitFailure);
  }
  reportHostFailure(error);
  endProgram(exitFailure);
}

}  // namespace

void reportOnScreenAndRestart(const std::string& message) {
  placeCursor(21, 25);
  setColour(30, 0);
  errorTones();
  writeLineText(message);
  // A failure here is not handled again: the program stops.
  try {
    closeFile(copyFile);
    closeFile(searchFile);
    closeFile(listFile);
  } catch (const RunTimeError& error) {
    reportHostFailure(error);
    endProgram(exitFailure);
  }
  tempListsAtEnd(ListsEnd::failureReported);
  waitSeconds(4);
  throw DialogueRestart{};
}

namespace {

void recoverTxtfindp(const RunTimeError& error) {
  if (isPathError(error.number)) {
    if (settings.target.ignorePathErrors) return;
    reportOnScreenAndRestart("PATH NOT FOUND - PLEASE CHECK  ");
  }
  if (error.number != errorFileNotFound) reportHostFailure(error);
}

}  // namespace

int isPathError(int number) { return number == errorPathNotFound || number == errorDiskNotReady; }

void reportHostFailure(const RunTimeError& error) {
  if (!error.detail.empty())
    writeErrorMessage(std::string(settings.interactive ? "txtfindp: " : "txtfind: ") + error.detail);
}

void recoverFromError(const RunTimeError& error) {
  if (settings.interactive)
    recoverTxtfindp(error);
  else
    recoverTxtfind(error);
}
