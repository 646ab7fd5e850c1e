// Chooses the host's backend for this process: the terminal when standard
// output is one that can hold the 80 x 25 screen, plain lines otherwise.
#include "host/host_backend.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "host/pipe_backend.h"
#include "host/terminal_backend.h"

std::unique_ptr<MachineBackend> makeHostBackend(int interactiveProgram) {
  const char* term = std::getenv("TERM");
  int dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  // Too small a terminal gets the plain lines too; the interactive program
  // asks terminalTooSmall() first and says why it cannot run.
  if (!isatty(STDOUT_FILENO) || dumb || terminalTooSmall()) return std::make_unique<PipeBackend>();
  return std::make_unique<TerminalBackend>(interactiveProgram);
}
