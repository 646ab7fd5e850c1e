// Signals on the host: an interrupt or a termination asks the program to
// end at its next look at the keyboard, so that files are closed and the
// terminal put back; a fatal signal puts the terminal back at once.
#pragma once

/// Installs the handlers for INT, TERM, HUP, QUIT and the fatal signals.
void installSignalHandlers();

/// The exit status a signal asks the program to end with: 128 + its number
/// (130 for Ctrl-C); 0 while none came.
int signalEndStatus();

/// Ends the process by the signal that asked it to end, with the signal's
/// default action, so that a shell running a script stops the script as it
/// would for any program; returns at once when no signal came.
void endBySignal();

/// The terminal hung up with no signal (the reader of a closed terminal
/// only sees its end): the program ends as for HUP, unless a signal came.
void noteHangup();

/// Whether a signal asked the program to end.
int interruptPending();
