// Before txtfindp takes the terminal: waiting, with one line of explanation,
// until the terminal is large enough for its screen. The terminal backend
// says the same when a terminal is too small for a run under way.
#pragma once

#include <string>

/// The line that says `program` needs `columns` x `rows` and the terminal
/// has `hasColumns` x `hasRows`, without the full stop that ends it.
std::string sizeNeededLine(const std::string& program, int rows, int columns, int hasRows, int hasColumns);

/// Returns 1 at once when the terminal on standard output has at least
/// `rows` x `columns`. Otherwise says on one line what it needs and what it
/// has (again after each resize) and waits until it fits: 1 then, 0 when ESC
/// is pressed or a signal asks the program to end.
int waitUntilTerminalFits(int rows, int columns);
