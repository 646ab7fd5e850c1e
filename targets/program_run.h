// What both programs do around their main flows: the version line they
// show, and the shutdown that every way out of a run goes through.
#pragma once

#include <string>

/// "txtfind 1.0.0": the program's name and version.
std::string versionLine(const std::string& program);

/// Shuts the run down with exit status `status`: closes the files (one that
/// cannot be written out is named on standard error and makes the status 2),
/// removes the temporary lists after a signal or a reader gone, blanks row 25
/// of txtfind's screen, ends the reading ahead, gives the lock back, writes
/// the last plain line and ends the backend's session.
void shutDownRun(int& status);

/// Shuts the run down when it leaves its scope, however it leaves it.
struct RunShutdown {
  int& status;
  ~RunShutdown() { shutDownRun(status); }
};
