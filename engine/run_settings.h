// The one record of settings and search state that every procedure of both
// programs works on.
#pragma once

#include <cstdint>
#include <string>

struct RunSettings {
  // Which program runs: 0 txtfind, 1 txtfindp. Where the two differ, the
  // procedures ask this flag.
  int interactive = 0;

  // Settings filled by the front ends.
  std::string searchText;
  int pausePage = 0;
  int pauseMatch = 0;
  int reportColour = 7;
  std::string copyFileName;
  int copyFileOpen = 0;
  int screenOff = 0;

  // What to search.
  std::string placeToSearch;
  std::string startDirectory;
  std::string subdirBase;
  std::string subdirSpec;
  int listMode = 0;
  int wildcardMode = 0;
  int subdirMode = 0;
  int ignorePathErrors = 0;
  int subdirListReady = 0;
  std::string lastSubdirPlace;
  int badExtension = 0;

  // The file being searched.
  std::string chunk;
  std::string chunkUpper;
  int matchPos = 0;
  int matchCount = 0;
  int matchFound = 0;
  int64_t copyMark = 0;

  // Screen state.
  int escLineShown = 0;
  int contextBlocks = 0;

  // Whether any file of this run had a report line; decides the exit status.
  int anyMatchFound = 0;
  // Files the per-file driver has begun in this run.
  int64_t filesSearched = 0;
};

/// The run settings of this program.
extern RunSettings settings;

/// File numbers of the three files a search keeps open.
constexpr int copyFile = 1;
constexpr int searchFile = 2;
constexpr int listFile = 3;

/// The temporary lists of a subdirectory search, in the root of drive C:
/// the level being read, the tree list that is searched, the next level.
inline constexpr const char* levelListFile = "C:\\DRCT$$$$.DAT";
inline constexpr const char* treeListFile = "C:\\DRCT$$$2.DAT";
inline constexpr const char* nextLevelListFile = "C:\\DRCT$$$3.DAT";

/// Fixed values of the engine.
constexpr int pieceLength = 70;
constexpr int64_t indicatorMinimumLength = 20000;
constexpr int indicatorEvery = 30;

/// Colours used by the report.
constexpr int colourGreen = 2;
constexpr int colourRed = 4;
constexpr int colourLightBlue = 9;
constexpr int colourLightRed = 12;
constexpr int colourYellow = 14;
