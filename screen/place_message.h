// The message screen of txtfindp for a place it refuses.
#pragma once

/// Writes, in blinking yellow where the place was typed (row 16, column 38),
/// why the place is refused: a search-list name with a wildcard, a file spec
/// of a subdirectory search shorter than 3 characters, or a place that is
/// not a file; sounds the error tones first and waits 4 seconds after.
void showPlaceMessage();
