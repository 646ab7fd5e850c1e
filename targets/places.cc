// The kinds of place. A "?" makes a wildcard place as a "*" does: the
// directory search honours both, so a place with either names files to list,
// never one file to open by that name.
#include "targets/places.h"

#include "disk/dir_search.h"

int isWildcardPlace(const std::string& place) {
  for (char c : place)
    if (c == '*' || c == '?') return 1;
  return 0;
}

Route routeOf(const std::string& place) {
  if (!place.empty() && place[0] == '-') return isWildcardPlace(place) ? Route::wildcardList : Route::list;
  return isWildcardPlace(place) ? Route::wildcard : Route::oneFile;
}

SubdirectoryPlace subdirectoryPlace(const std::string& place) {
  SubdirectoryPlace result;
  result.honoured = !place.empty() && place[0] != '-' && isWildcardPlace(place);
  if (!result.honoured) return result;
  size_t slash = place.rfind('\\');
  if (slash == std::string::npos) return result;
  result.hasBase = 1;
  result.base = place.substr(0, slash);
  result.spec = place.substr(slash + 1);
  return result;
}

int placeNamesAFile(const std::string& place) { return !findFirstEntry(place, attrHidden).empty(); }
