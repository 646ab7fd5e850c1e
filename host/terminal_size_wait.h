// Before txtfindp takes the terminal: waiting, with one line of explanation,
// until the terminal is large enough for its screen.
#pragma once

/// Returns 1 at once when the terminal on standard output has at least
/// `rows` x `columns`. Otherwise says on one line what it needs and what it
/// has (again after each resize) and waits until it fits: 1 then, 0 when ESC
/// is pressed or a signal asks the program to end.
int waitUntilTerminalFits(int rows, int columns);
