// Threads under a limit on the address space (ulimit -v).
#pragma once

/// Where the host limits the address space, has the threads started from
/// now on take little of it: a small stack each, and no heap of their own.
/// Elsewhere it changes nothing.
void fitThreadsToTheAddressSpace();
