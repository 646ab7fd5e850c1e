// The directory list builder. The walk goes breadth first through the
// temporary lists: the level list names the directories of the level being
// read, and those found below them go to the next-level list, which is then
// copied over the level list (directly: no command processor is started).
// Each level's places are sorted in memory and merged into a sorted run in
// an unnamed scratch file, so memory holds one level's places, never the
// whole tree, and any number of directories fits.
#include "targets/tree_list.h"

#include <algorithm>
#include <deque>
#include <unordered_set>
#include <string>
#include <vector>

#include "base/errors.h"
#include "disk/dir_search.h"
#include "disk/files.h"
#include "disk/host_spellings.h"
#include "disk/kept_listings.h"
#include "disk/read_ahead.h"
#include "machine/machine.h"
#include "settings/run_settings.h"
#include "targets/recovery.h"
#include "targets/temp_lists.h"

namespace {

// A name that would break the line it is written on (a host name may hold
// any byte) cannot be a DOS directory: the walk passes it over.
bool breaksALine(char c) { return c == '\r' || c == '\n' || c == '\x1A'; }

bool fitsOnALine(const std::string& name) { return std::none_of(name.begin(), name.end(), breaksALine); }

// A directory of the tree that the walk could not take: named on standard
// error, and the run may not end as having found nothing.
void leaveOut(const RunTimeError& error) {
  reportHostFailure(error);
  settings.scan.directoryLeftOut = 1;
}

constexpr size_t listingsAhead = 128;

// The walk's state between the levels.
struct Walk {
  std::string spec;                 // "\" and the file spec, ending every place
  std::unordered_set<std::string> listed;  // identities of the directories listed
  std::vector<WalkPlace> places;    // the places of the level being read, with their listings
  int run = 0;                      // scratch file of the sorted places so far; 0 for none
};

// Lists the directory `listing` ("C:\DOCS\*.*"): its place joins the level's,
// and each directory in it (attributes exactly 10h) goes to file `next` as
// a line of the next level. A directory reached before through another
// name (a link) is passed over, so the walk ends on every tree. With
// `mayLeaveOut` 1 a directory that cannot be listed (gone, no permission)
// is left out; otherwise its failure is the search's.
void listDirectory(Walk& walk, const std::string& listing, int next, int mayLeaveOut) {
  std::string directory = listing.substr(0, listing.size() - 3);  // without "*.*"
  std::vector<std::string> names;
  std::string identity;
  std::shared_ptr<DirectoryListing> listed;
  try {
    // The entries a listing under mask 10h gives whose attributes are
    // exactly 10h, without looking at the files.
    names = plainSubdirectories(directory, identity, &listed);
  } catch (const RunTimeError& error) {
    // (A host out of memory is no directory to leave out.)
    if (!mayLeaveOut || error.number == errorOutOfMemory) throw;
    // A directory gone since its parent was listed leaves nothing to
    // search; one the host refuses to list (no permission, a read error)
    // is left out, and the user is told, as for a file that cannot be read.
    if (error.number != errorPathNotFound) leaveOut(error);
    return;
  }
  if (!identity.empty() && !walk.listed.insert(identity).second) return;
  WalkPlace place{directory.substr(0, directory.size() - 1) + walk.spec, std::move(listed)};
  if (!roomToKeep(place))
    place.listing.reset();
  else
    lookAtWalkedListingHere(*place.listing);
  walk.places.push_back(std::move(place));
  for (const std::string& name : names) {
    if (fitsOnALine(name)) {
      writeLine(next, directory, name + "\\*.*");
      continue;
    }
    // (Named with its line breaks shown as "?", on the one line they would break.)
    std::string shown = directory + name;
    std::replace_if(shown.begin(), shown.end(), breaksALine, '?');
    leaveOut(RunTimeError{errorBadFileName, shown + ": a name with a line break, left out of the tree list"});
  }
}

// Merges the level's places into the sorted run; their listings are kept
// in the same order, for the search.
void mergeLevel(Walk& walk) {
  if (walk.places.empty() && walk.run) return;
  std::sort(walk.places.begin(), walk.places.end(),
            [](const WalkPlace& a, const WalkPlace& b) { return a.place < b.place; });
  int merged = freeFileNumber();
  openScratchFile(merged);
  auto place = walk.places.begin();
  if (walk.run) {
    rereadScratchFile(walk.run);
    while (!atEndOfText(walk.run)) {
      std::string line = readLine(walk.run);
      for (; place != walk.places.end() && place->place < line; ++place) writeLine(merged, place->place);
      writeLine(merged, line);
    }
    closeFile(walk.run);
  }
  for (; place != walk.places.end(); ++place) writeLine(merged, place->place);
  keepWalkLevel(walk.places);
  walk.places.clear();
  walk.run = merged;
}

// The copy step: the level list becomes the next-level list. Should it fail,
// the level would be read again without end; the build fails instead.
void copyNextLevel() {
  try {
    copyNextLevelList();
  } catch (const RunTimeError& error) {
    if (isPathError(error.number)) throw;
    raiseError(error.number, "the list of directories could not be copied: " + error.detail);
  }
}

// Another run holds the lists: txtfind says so in one line and ends;
// txtfindp says so on its screen and asks again.
[[noreturn]] void refuseTempListsInUse() {
  if (settings.interactive) reportOnScreenAndRestart("ANOTHER SEARCH IS USING DRIVE C - TRY LATER  ");
  writeErrorMessage("txtfind: another search is using drive C's temporary files (" + treeListName() +
                    "); try again when it has ended");
  endProgram(exitFailure);
}

// A place whose text holds a line end or a Ctrl-Z cannot be a line of the
// lists: it would split into other places (a bare "*" among them, which
// could match the copy file again and again) or end the list early.
[[noreturn]] void refusePlaceThatBreaksLines() {
  writeErrorMessage(std::string(settings.interactive ? "txtfindp" : "txtfind") +
                    ": a place searched with its subdirectories cannot hold a CR, an LF or a Ctrl-Z");
  endProgram(exitFailure);
}


// The walk itself; a failure leaves its files open for the caller to close.
void walkTree() {
  // (What an earlier walk found may be out of date.)
  forgetDirectories();
  forgetWalkListings();
  int level = freeFileNumber();
  createTempList(level, TempList::level);
  int tree = freeFileNumber();
  createTempList(tree, TempList::tree);

  std::string base = settings.target.subdirBase;
  while (!base.empty() && base.back() == '\\') base.pop_back();
  base += '\\';
  Walk walk;
  walk.spec = "\\" + settings.target.subdirSpec;
  watchTreeAt(base + "*.*");
  // The starting directory must be there: its failure is the search's.
  listDirectory(walk, base + "*.*", level, 0);
  closeFile(level);
  mergeLevel(walk);

  for (;;) {
    level = freeFileNumber();
    readTempList(level, TempList::level);
    int next = freeFileNumber();
    createTempList(next, TempList::nextLevel);
    if (fileLength(level) == 0) {
      closeFile(next);
      break;
    }
    // The level list is read some lines ahead, so that threads list the
    // directories while the walk takes them in order.
    std::deque<std::string> ahead;
    for (;;) {
      while (ahead.size() < listingsAhead && !atEndOfText(level)) {
        ahead.push_back(readLine(level));
        readAheadSubdirectories(ahead.back());
      }
      if (ahead.empty()) break;
      std::string listing = std::move(ahead.front());
      ahead.pop_front();
      checkEndRequest();
      listDirectory(walk, listing, next, 1);
    }
    closeFile(level);
    closeFile(next);
    mergeLevel(walk);
    copyNextLevel();
  }
  closeFile(level);

  writeLine(tree, "");
  rereadScratchFile(walk.run);
  while (!atEndOfText(walk.run)) writeLine(tree, readLine(walk.run));
  closeFile(walk.run);
  closeFile(tree);
  removeLevelLists();
}

// The build failed with `error`. However it failed, nothing of it stays:
// with `walked` 1 the files it opened (it runs before any other is open) are
// closed and the three lists removed, so that the next pass finds every
// number free and no list. A path error is the recovery's to report;
// txtfindp reports any other on its screen, and its reason at the end.
[[noreturn]] void failBuild(const RunTimeError& error, int walked) {
  if (walked) {
    try {
      closeAllFiles();
    } catch (const RunTimeError&) {
    }
    tempListsAtEnd(ListsEnd::walkFailed);
  }
  if (settings.interactive && !isPathError(error.number)) {
    reportHostFailure(error);
    reportOnScreenAndRestart("CANNOT BUILD THE DIRECTORY LIST - PLEASE CHECK  ");
  }
  throw error;
}

}  // namespace

void buildDirectoryList() {
  if (!fitsOnALine(settings.target.subdirBase) || !fitsOnALine(settings.target.subdirSpec))
    refusePlaceThatBreaksLines();
  int locked = 0;
  try {
    locked = lockTempLists();
  } catch (const RunTimeError& error) {
    failBuild(error, 0);  // (a link at the list's name, say): nothing is this run's to remove
  }
  if (!locked) refuseTempListsInUse();
  noteTreeListWritten(0);
  // (Only the walk's own listings: a directory listed again at its search
  // has its files read ahead there.)
  struct LookingAtFiles {
    explicit LookingAtFiles(int on) {
      if (on) lookAtWalkedFiles(settings.target.subdirSpec);
    }
    ~LookingAtFiles() { lookAtWalkedFiles(""); }
  };
  try {
    LookingAtFiles looking(settings.target.walkLooksAtFiles);
    walkTree();
  } catch (const RunTimeError& error) {
    failBuild(error, 1);
  }
  noteTreeListWritten(1);
}

void takeTreeListAsPlace() {
  settings.target.route = Route::subdirectories;
  settings.target.placeToSearch = treeListName();
}

int holdTreeListAgain() {
  if (!lockTempLists()) refuseTempListsInUse();
  return treeListStillOurs();
}
