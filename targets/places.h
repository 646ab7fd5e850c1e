// What kind of place a place is: the one rule both programs apply to tell a
// wildcard place and a subdirectory search, and to split the latter.
#pragma once

#include <string>

/// Whether `place` is searched as a wildcard place: a "*" or a "?" in it.
int isWildcardPlace(const std::string& place);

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
