// Report lines: a piece that holds the search text, shown with its
// occurrences highlighted and written once to the copy file; and the
// context lines that the text-match pause shows.
#pragma once

#include <string>

#include "screen/pauses.h"

/// Writes `piece` (blanked) from the cursor with the occurrences of
/// `searchText` in yellow, following the walk over `upper` (the folded piece)
/// from the first occurrence `position` with `count` occurrences; returns
/// where the walk left the occurrence position.
int highlightWalk(const std::string& piece, const std::string& upper, int position, int count);

/// Reports the piece in `chunk`: copy file, screen, then the pauses, whose
/// context lines it shows; sets `matchFound`. endSearch when ESC at a pause
/// ended the search, goOn otherwise.
PauseAction showReportLine();

/// Shows 5 x `contextBlocks` (at most 25) further pieces from the read position.
void showContextLines();
