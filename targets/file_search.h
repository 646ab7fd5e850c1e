// One named file searched as every route searches it.
#pragma once

#include <string>

/// Opens `path` as `searchFile`, names the file by it in `placeToSearch`,
/// sets `copyMark` to 0, runs the per-file driver, closes the file and sets
/// `matchFound` to 0. A file that cannot be opened or read ends txtfind,
/// named on standard error; txtfindp passes it over to the next file.
void searchNamedFile(const std::string& path);
