// The one record of settings and search state that every procedure of both
// programs works on, in parts by who writes them.
#pragma once

#include <cstdint>
#include <string>

/// The options of a search: a front end fills them, the search only reads
/// them (txtfindp's colour selection sets the colour between searches).
struct SearchOptions {
  std::string searchText;
  int pausePage = 0;
  int pauseMatch = 0;
  int reportColour = 7;
  std::string copyFileName;
  int copyFileOpen = 0;
  int screenOff = 0;
};

/// The route a place is searched by.
enum class Route {
  oneFile,         ///< a single file
  wildcard,        ///< the files of a wildcard in one directory
  list,            ///< the places of a search-list file
  wildcardList,    ///< a search-list name holding a wildcard, which names no one file
  subdirectories,  ///< the places of the tree list of a subdirectory search
};

/// What is searched: the place and its route, as the front ends take them
/// and the routes rewrite the place.
struct SearchTarget {
  std::string placeToSearch;
  std::string startDirectory;
  std::string subdirBase;
  std::string subdirSpec;
  Route route = Route::oneFile;
  int ignorePathErrors = 0;
  int subdirListReady = 0;
  std::string lastSubdirPlace;
  int badExtension = 0;
  // The walk's threads look for the search text in the files of each
  // directory as they list it (txtfind with the screen off).
  int walkLooksAtFiles = 0;
};

/// The state of the scan, which the per-file driver and the report step
/// keep (a route resets `copyMark` and `matchFound` for each file).
struct ScanState {
  std::string chunk;
  std::string chunkUpper;
  int matchPos = 0;
  int matchCount = 0;
  int matchFound = 0;
  int64_t copyMark = 0;
  // Whether any file of this run had a report line; decides the exit status.
  int anyMatchFound = 0;
  // Whether the walk left out a directory that it could not list (named on
  // standard error): a run that found nothing then cannot say "not found".
  int directoryLeftOut = 0;
  // Files the per-file driver has begun in this run: the number by which a
  // test's script meets the search at a file.
  int64_t filesSearched = 0;
};

/// What the screen keeps between pieces and pauses.
struct DisplayState {
  int escLineShown = 0;
  int contextBlocks = 0;
};

/// The record: which program runs, and its parts.
struct RunSettings {
  // Which program runs: 0 txtfind, 1 txtfindp. Where the two differ, the
  // procedures ask this flag.
  int interactive = 0;
  SearchOptions options;
  SearchTarget target;
  ScanState scan;
  DisplayState screen;
};

/// The run settings of this program: one record for the whole process, reset
/// by each run's entry.
inline RunSettings settings;

/// The place is a list of places: a search-list file (its name may hold a
/// wildcard) or the tree list of a subdirectory search.
inline int listMode() {
  const Route r = settings.target.route;
  return r == Route::list || r == Route::wildcardList || r == Route::subdirectories;
}

/// The place holds a wildcard and no subdirectory search is in force: a
/// wildcard place, or a search-list name holding one.
inline int wildcardMode() {
  const Route r = settings.target.route;
  return r == Route::wildcard || r == Route::wildcardList;
}

/// A subdirectory search is in force: its temporary lists are this run's
/// and go when the run ends or is abandoned.
inline int subdirMode() { return settings.target.route == Route::subdirectories; }

/// File numbers of the three files a search keeps open.
constexpr int copyFile = 1;
constexpr int searchFile = 2;
constexpr int listFile = 3;

/// Colours used by the report and the status row.
constexpr int colourGreen = 2;
constexpr int colourRed = 4;
constexpr int colourLightBlue = 9;
constexpr int colourLightRed = 12;
constexpr int colourYellow = 14;
