// Chooses the host's backend for this process.
#include "dos/host_backend.h"

#include "dos/pipe_backend.h"

std::unique_ptr<MachineBackend> makeHostBackend(int) { return std::make_unique<PipeBackend>(); }
