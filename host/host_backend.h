// The host's machine: the terminal when standard output is one, otherwise
// plain lines through the pipe.
#pragma once

#include <memory>

#include "machine/machine.h"

/// The backend for this process; `interactiveProgram` is 1 for txtfindp,
/// `pauses` 1 for a txtfind run that pauses, which a terminal too small for
/// its pages holds until it fits rather than give it plain lines.
std::unique_ptr<MachineBackend> makeHostBackend(int interactiveProgram, int pauses = 0);
