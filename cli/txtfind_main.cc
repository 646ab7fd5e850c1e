// txtfind: searches the place named on the command line for a text.
#include <string>
#include <vector>

#include "base/charset.h"
#include "base/errors.h"
#include "cli/command_line.h"
#include "cli/txtfind_run.h"
#include "disk/drives.h"
#include "disk/read_ahead.h"
#include "host/host_backend.h"
#include "host/host_signals.h"
#include "machine/machine.h"

int main(int argc, char** argv) {
  installSignalHandlers();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Plain lines never pause: a run that pauses takes the terminal whatever
  // its size, and waits there for one its pages fit.
  installBackend(makeHostBackend(0, pausesAsked(commandTail(arguments))));
  std::string fault = mapDrivesFromEnvironment();
  if (fault.empty()) fault = readAheadThreadsFromEnvironment();
  if (fault.empty()) fault = charsetFromEnvironment();
  if (!fault.empty()) {
    backend().writeErrorLine("txtfind: " + fault);
    backend().endSession();
    return exitFailure;
  }
  int status = runTxtfind(arguments);
  if (status == signalEndStatus()) endBySignal();
  return status;
}
