// The wildcard route: every file that matches a place with "*" or "?" in
// its directory, searched in directory order.
#pragma once

#include <string>

/// What a file name found for `place` is prefixed with to open it: the place
/// up to its last "\", else up to its drive's ":", else nothing.
std::string directoryPrefix(const std::string& place);

/// Searches every file matching `placeToSearch` (ordinary and hidden files),
/// then returns to the start directory; at once when none matches. The
/// caller ends the search (the list route goes on with its next entry).
void searchWildcardPlace();
