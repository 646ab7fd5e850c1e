// The search of one file, from its header to its end or to ESC.
#pragma once

#include <cstdint>
#include <string>

#include "screen/pauses.h"

/// How a search stopped.
enum class SearchEnd {
  finished,       ///< everything it was to search was searched, to the end
  escapeInFile,   ///< ESC while a file was read
  escapeAtPause,  ///< ESC at a pause
};

/// Searches the open `searchFile` named by `placeToSearch`: header, report
/// lines, progress indicator, ESC between pieces, the not-found line.
/// `finished` at the end of the file; otherwise how ESC broke the search
/// off, the rest of the file unread.
SearchEnd searchOneFile();

/// What searchOneFile does for `path` (in `placeToSearch`) of `length`
/// bytes once keptCleanFileLength has found it clean: with the screen off
/// the file is not opened unless a test's script meets it within.
SearchEnd searchCleanFile(const std::string& path, int64_t length);

/// Writes the file header of `placeToSearch` on the screen, with the page
/// pause after each line; endSearch when ESC there ended the search.
PauseAction showFileHeader();
