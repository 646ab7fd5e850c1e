// What kind of place a place is: the one rule both programs apply to tell a
// wildcard place and a subdirectory search, to split the latter, and to
// check that a place names a file.
#pragma once

#include <string>

#include "settings/run_settings.h"

/// Whether `place` is searched as a wildcard place: a "*" or a "?" in it.
int isWildcardPlace(const std::string& place);

/// The route of `place` by its text: a leading "-" names a search-list file
/// (wildcardList when the name holds a wildcard), a wildcard a wildcard
/// place, anything else one file.
Route routeOf(const std::string& place);

/// A place given with the subdirectory switch.
struct SubdirectoryPlace {
  int honoured = 0;   ///< a wildcard place that does not begin with "-"
  int hasBase = 0;    ///< it holds a "\", so a directory part can be taken
  std::string base;   ///< everything before its last "\"
  std::string spec;   ///< everything after it (the file spec)
};

/// What the subdirectory switch makes of `place` (the switch itself already
/// cut off by the caller).
SubdirectoryPlace subdirectoryPlace(const std::string& place);

/// Whether the directory search finds an ordinary or a hidden file for
/// `place`, the first check of a place; a missing directory or drive raises
/// its path error.
int placeNamesAFile(const std::string& place);
