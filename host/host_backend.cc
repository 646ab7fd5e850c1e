// Chooses the host's backend for this process: the terminal when standard
// output is one that can show the screen, plain lines otherwise.
#include "host/host_backend.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "host/pipe_backend.h"
#include "host/terminal_backend.h"

namespace {

// txtfind shows the bottom rows of its screen on a terminal of fewer rows
// (row 25 on the last one); below these it is plain lines, unless it pauses:
// plain lines never pause, so a pausing run waits for a larger terminal.
constexpr int fewestColumns = 80;
constexpr int fewestRows = 10;

}  // namespace

std::unique_ptr<MachineBackend> makeHostBackend(int interactiveProgram, int pauses) {
  const char* term = std::getenv("TERM");
  int dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  if (!isatty(STDOUT_FILENO) || dumb) return std::make_unique<PipeBackend>(0);
  int rows = 0;
  int columns = 0;
  if (!interactiveProgram && !pauses && terminalSizeOf(STDOUT_FILENO, rows, columns) &&
      (columns < fewestColumns || rows < fewestRows))
    return std::make_unique<PipeBackend>(1);
  return std::make_unique<TerminalBackend>(interactiveProgram, -2, interactiveProgram ? "txtfindp" : "txtfind");
}
