// Signals on the host: an interrupt or a termination asks the program to
// end at its next look at the keyboard, so that files are closed and the
// terminal put back; a fatal signal puts the terminal back at once.
#pragma once

#include <string>

/// Installs the handlers for INT, TERM, HUP, QUIT and the fatal signals.
void installSignalHandlers();

/// Ends the program with exit status 128 + the signal's number (130 for
/// Ctrl-C) when a signal asked for it.
void checkInterrupt();

/// Whether a signal asked the program to end.
int interruptPending();

/// Bytes that a fatal signal writes to `fd` to put the terminal back ("" for none).
void setEmergencyRestore(int fd, const std::string& bytes);
