// The host's machine: the terminal when standard output is one, otherwise
// plain lines through the pipe.
#pragma once

#include <memory>

#include "dos/machine.h"

/// The backend for this process; `interactiveProgram` is 1 for txtfindp.
std::unique_ptr<MachineBackend> makeHostBackend(int interactiveProgram);
