// txtfindp: the interactive text search on a terminal of 80 x 25 (or 24).
#include <unistd.h>

#include <string>

#include "base/charset.h"
#include "base/errors.h"
#include "disk/drives.h"
#include "disk/read_ahead.h"
#include "host/host_backend.h"
#include "host/host_signals.h"
#include "host/pipe_backend.h"
#include "host/terminal_size_wait.h"
#include "interactive/txtfindp_run.h"
#include "machine/machine.h"
#include "targets/program_run.h"

// Answers --version, then checks the terminal, the settings and the screen size in turn, each
// failure ending the run before the backend is installed and the dialogue starts.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--version") {
    writeAll(STDOUT_FILENO, versionLine("txtfindp") + "\n");
    return exitFound;
  }
  installSignalHandlers();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    writeAll(STDERR_FILENO, "txtfindp: needs a terminal: standard input and output must both be one\n");
    return exitFailure;
  }
  std::string fault = mapDrivesFromEnvironment();
  // A later setting is read only while the earlier ones gave no fault, so the first fault is the
  // one reported.
  if (fault.empty()) fault = readAheadThreadsFromEnvironment();
  if (fault.empty()) fault = charsetFromEnvironment();
  if (!fault.empty()) {
    writeAll(STDERR_FILENO, "txtfindp: " + fault + "\n");
    return exitFailure;
  }
  if (!waitUntilTerminalFits(24, 80)) {
    if (signalEndStatus()) endBySignal();
    return exitFailure;
  }
  // Without this the run would meet the placeholder backend, whose waitKey returns ENTER at once.
  installBackend(makeHostBackend(1));
  int status = runTxtfindp();
  if (status == signalEndStatus()) endBySignal();
  return status;
}
