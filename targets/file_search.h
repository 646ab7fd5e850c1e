// One named file searched as every route searches it.
#pragma once

#include <string>

#include "base/errors.h"

/// Opens `path` as `searchFile`, names the file by it in `placeToSearch`,
/// sets `copyMark` to 0, runs the per-file driver, closes the file and sets
/// `matchFound` to 0; ESC in the file ends the search. `checked` is 1 when an existence check accepted this
/// very name (a single-file place or list entry): such a file is searched or
/// the user is told why not. A file that cannot be opened or read ends
/// txtfind, named on standard error; txtfindp names it in the report area
/// and goes on. A file of a listing gone since (`checked` 0) is passed over.
void searchNamedFile(const std::string& path, int checked);

/// Says that the file `path` could not be opened or read, and why: txtfind
/// names it on standard error and ends; txtfindp writes two lines in the
/// report area in the form of a missing list entry's (not in the copy file),
/// and goes on, and names it on standard error once the screen is given back.
void reportUnreadableFile(const std::string& path, const RunTimeError& error);

/// The line that names a file that could not be read and why, in the form of
/// the line of a missing list entry.
std::string unreadableFileLine(const std::string& path, const RunTimeError& error);
