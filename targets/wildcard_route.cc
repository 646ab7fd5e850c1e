// The wildcard route. Each file is opened by the place's own directory part
// followed by the name as the directory holds it, for reading only.
#include "targets/wildcard_route.h"

#include "disk/dir_search.h"
#include "disk/drives.h"
#include "engine/match_scanner.h"
#include "settings/run_settings.h"
#include "targets/file_search.h"
#include "targets/recovery.h"

std::string directoryPrefix(const std::string& place) {
  size_t slash = place.rfind('\\');
  if (slash != std::string::npos) return place.substr(0, slash + 1);
  size_t colon = place.find(':');
  if (colon != std::string::npos) return place.substr(0, colon + 1);
  return "";
}

void searchWildcardPlace() {
  // (Before the directory search has any file read ahead.)
  startLookingAhead();
  std::string name;
  runStep([&] { name = findFirstEntry(settings.target.placeToSearch, attrHidden); });
  if (name.empty()) return;
  const std::string prefix = directoryPrefix(settings.target.placeToSearch);
  std::string path;  // one string for all the paths: a tree has many
  while (!name.empty()) {
    path.assign(prefix);
    path += name;
    searchNamedFile(path, 0);
    name = findNextEntry();
  }
  if (!settings.target.startDirectory.empty() && settings.target.startDirectory.back() == '\\')
    settings.target.startDirectory = "\\";
  runStep([] { changeDirectory(settings.target.startDirectory); });
}
