// The error recovery of each program and the clean-up of the temporary
// list files of a subdirectory search.
#pragma once

#include <string>

#include "dos/errors.h"

/// The level list, tree list and next-level list of a subdirectory search.
extern const char* const levelListFile;
extern const char* const nextLevelListFile;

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

/// Closes the list files and deletes the level list and the tree list
/// where they exist.
void cleanUpTempFiles();

/// Deletes `dosPath` when an ordinary file of that name exists.
void deleteIfPresent(const std::string& dosPath);

/// Opens `path` as the searched file; a file that cannot be opened ends
/// txtfind with a line on standard error naming it.
void openSearchFile(const std::string& path);

/// Writes the line on standard error that names a failure's file and reason.
void reportHostFailure(const RunTimeError& error);
