// The two pause modes: the page pause when the report area is full, and
// the text-match pause after every report line.
#pragma once

/// With `pausePage` set and the cursor on row 24: prompts on row 25 and
/// waits for a key; any key clears the screen, ESC ends the search.
void pagePause();

/// Holds the search after a report line: ENTER goes on, SPACE shows 5 more
/// lines, BACKSPACE shows earlier ones, ESC ends the search.
void matchPause();

/// The status with which txtfind ends a search now: found or not found.
int searchEndStatus();

/// Ends the search the user broke off with ESC at a pause.
[[noreturn]] void endSearchAtPause();
