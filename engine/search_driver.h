// The search of one file, from its header to its end or to ESC.
#pragma once

/// Searches the open `searchFile` named by `placeToSearch`: header, report
/// lines, progress indicator, ESC between pieces, the not-found line.
void searchOneFile();

/// Writes the file header of `placeToSearch` on the screen.
void showFileHeader();
