// The route of a place: a list first, so that a search-list name holding a
// wildcard is searched (and found missing) as a list.
#include "targets/search_place.h"

#include "settings/run_settings.h"
#include "targets/file_search.h"
#include "targets/list_route.h"
#include "targets/search_end.h"
#include "targets/wildcard_route.h"

void searchPlace() {
  if (listMode())
    searchListFile();
  else if (wildcardMode())
    searchWildcardPlace();
  else
    searchNamedFile(settings.target.placeToSearch, 1);
  endSearch(SearchEnd::finished);
}
