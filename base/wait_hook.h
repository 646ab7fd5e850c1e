// What must be done before the program waits, for a key or for time: the
// disk registers it (its buffers written out, its reading ahead stopped),
// the machine runs it, and neither needs the other.
#pragma once

/// Sets what runBeforeWait runs; `forKey` 1 for a wait for the user.
void setBeforeWait(void (*hook)(int forKey));

/// Runs what setBeforeWait set (nothing when none is set).
void runBeforeWait(int forKey);
