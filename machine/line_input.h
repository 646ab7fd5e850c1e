// Reading one line with echo, as the console's line input does: the answer
// to a prompt of txtfindp's dialogue.
#pragma once

#include <string>

/// Reads one line from the keyboard, echoing each typed character at the
/// cursor in the current colour (past column 80 it goes on at the next row);
/// BACKSPACE takes back the last character typed, never more; other control
/// keys and extended keys are ignored; ENTER ends the line and the cursor
/// goes to column 1 of the next row. Returns the code page 437 bytes typed.
std::string readLineWithEcho();
