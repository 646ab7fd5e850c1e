// The error recovery of each program: what each run-time error shows, and
// whether the run goes on, starts afresh or ends.
#pragma once

#include <string>

#include "base/errors.h"

/// Handles run-time error `error`: returns when it is passed over, otherwise
/// ends the program (txtfind) or restarts the dialogue (txtfindp).
void recoverFromError(const RunTimeError& error);

/// Runs one step; a run-time error in it goes to the recovery, and when the
/// recovery passes it over the step counts as done.
template <class Step>
void runStep(Step step) {
  try {
    step();
  } catch (const RunTimeError& error) {
    recoverFromError(error);
  }
}

/// Writes the line on standard error that names a failure's file and reason.
void reportHostFailure(const RunTimeError& error);

/// txtfindp: `message` at row 21, column 25, blinking yellow, after the
/// error tones; files 1 to 3 closed, the temporary lists removed when a
/// subdirectory search is in force (and they are this run's), a wait of 4
/// seconds, and the dialogue starts afresh.
[[noreturn]] void reportOnScreenAndRestart(const std::string& message);

/// Whether `number` is a path or drive error (76, 71).
int isPathError(int number);
