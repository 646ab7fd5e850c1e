// The search-list route. Path and drive failures while the list runs are
// passed over (txtfind: unless a subdirectory search is in force), so an
// entry on a drive that is not there is reported like any missing entry and
// the list goes on.
#include "targets/list_route.h"

#include <deque>

#include "base/errors.h"
#include "disk/dir_search.h"
#include "disk/files.h"
#include "engine/copy_records.h"
#include "engine/match_scanner.h"
#include "machine/video.h"
#include "screen/status_row.h"
#include "settings/run_settings.h"
#include "targets/file_search.h"
#include "targets/places.h"
#include "targets/recovery.h"
#include "targets/search_end.h"
#include "targets/wildcard_route.h"

namespace {

constexpr size_t entriesAhead = 200;

[[noreturn]] void reportMissingList(const std::string& name) {
  if (!settings.options.screenOff) writeLineCharacters(foldCase(name) + " DOES NOT EXIST OR IS NOT A FILE - PLEASE CHECK");
  endProgram(exitFailure);
}

void reportMissingEntry(const std::string& entry) {
  if (settings.options.screenOff) return;
  const std::string second = missingEntryLine(entry);
  setColour(settings.options.reportColour, 0);
  writeLineText(horizontalRule());
  pagePauseInRoute();
  writeLineCharacters(second);
  pagePauseInRoute();
  if (settings.options.copyFileOpen) {
    writeLine(copyFile, recordedRule());
    pagePauseInRoute();
    writeLine(copyFile, second);
    pagePauseInRoute();
  }
}

// One entry that names a single file: searched like the single-file route.
void searchListedFile() {
  searchNamedFile(settings.target.placeToSearch, 1);
  if (settings.interactive) clearStatusRow();
}

}  // namespace

std::string missingEntryLine(const std::string& entry) {
  return foldCase(entry) + (settings.interactive
                                ? " DOES NOT EXIST OR IS NOT A FILE (OR DIRECTORY IS EMPTY)"
                                : " DOES NOT EXIST OR IS NOT A FILE");
}

void searchListFile() {
  // txtfind passes path errors over from the start; txtfindp once its list
  // is open, so that a list whose directory has gone is reported as a path
  // not found.
  if (!settings.interactive) settings.target.ignorePathErrors = 1;
  std::string name = settings.target.placeToSearch;
  if (!settings.interactive && !subdirMode()) name = name.substr(1);
  if (!settings.interactive) {
    // A list on a path that is not there is as missing as one that is not a file.
    std::string found;
    runStep([&] { found = findFirstEntry(name, 0); });
    if (found.empty()) reportMissingList(name);
  }
  try {
    openTextForReading(listFile, name);
  } catch (const RunTimeError& error) {
    // Found, but no one file (a wildcard name): missing. One the host will
    // not open is named with the host's reason, as a file searched is.
    if (!settings.interactive && error.number == errorFileNotFound) reportMissingList(name);
    if (settings.interactive && isPathError(error.number)) throw;
    reportUnreadableFile(name, error);
    return;
  }
  settings.target.ignorePathErrors = 1;
  // The list is read some lines ahead, so that the directories of the
  // entries to come are listed and their files read while this one is
  // searched; the entries are searched in their order all the same.
  std::deque<std::string> ahead;
  startLookingAhead();
  for (;;) {
    while (ahead.size() < entriesAhead && !atEndOfText(listFile)) {
      ahead.push_back(readLine(listFile));
      if (isWildcardPlace(ahead.back())) readAheadPlace(ahead.back());
    }
    if (ahead.empty()) break;
    settings.target.placeToSearch = std::move(ahead.front());
    ahead.pop_front();
    const std::string entry = settings.target.placeToSearch;
    if (entry.empty()) continue;
    int entryFound = 0;
    runStep([&] { entryFound = !findFirstEntry(entry, 0).empty(); });
    if (!entryFound) reportMissingEntry(entry);
    if (isWildcardPlace(entry)) {
      searchWildcardPlace();
    } else if (entryFound) {
      searchListedFile();
    }
  }
}
