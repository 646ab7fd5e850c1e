// txtfind: searches the place named on the command line for a text.
#include <string>
#include <vector>

#include "cli/txtfind_run.h"
#include "dos/drives.h"
#include "dos/errors.h"
#include "host/host_backend.h"
#include "host/host_signals.h"
#include "dos/machine.h"

int main(int argc, char** argv) {
  installSignalHandlers();
  installBackend(makeHostBackend(0));
  std::string fault = mapDrivesFromEnvironment();
  if (!fault.empty()) {
    backend().writeErrorLine("txtfind: " + fault);
    backend().endSession();
    return exitFailure;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int status = runTxtfind(arguments);
  if (status == signalEndStatus()) endBySignal();
  return status;
}
