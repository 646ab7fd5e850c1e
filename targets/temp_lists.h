// The temporary lists of a subdirectory search in the root of drive C, and
// their lock: created, locked, kept and removed here and nowhere else.
#pragma once

#include <string>

/// The three lists: the level being read, the tree list that is searched,
/// the next level.
enum class TempList { level, tree, nextLevel };

/// The DOS name of the tree list, the place a subdirectory search searches.
std::string treeListName();

/// Creates (or empties) list `list` and opens it as file `number` for
/// writing lines; a symbolic link standing at its name is refused, not followed.
void createTempList(int number, TempList list);

/// Opens list `list` as file `number` for reading lines of text.
void readTempList(int number, TempList list);

/// The copy step between two levels: the level list becomes a copy of the
/// next-level list; a failure raises its run-time error.
void copyNextLevelList();

/// Deletes the level list and the next-level list once the tree list is
/// written; 53 when one of them is missing.
void removeLevelLists();

/// Takes the lock on the lists for this run: 1 when taken (also when already
/// held), 0 when another run holds it; a host failure (a link at the tree
/// list's name) raises its run-time error.
int lockTempLists();

/// Remembers the tree list as this run has just written it (with `written`
/// 1), or that it has written none (0).
void noteTreeListWritten(int written);

/// Whether the tree list is still the one this run wrote last (the same
/// device, inode and modification time).
int treeListStillOurs();

/// Gives the lock back: the pass that used the lists is over.
void releaseTempLists();

/// Whether the lists are this run's to change: it holds their lock, or no
/// other run does (it then takes the lock).
int tempListsOurs();

/// Closes the list file and deletes the level list and the tree list where
/// they exist, unless another search holds them.
void cleanUpTempFiles();

/// The ends that remove lists. Every other end leaves the three as they are,
/// for the next subdirectory search to empty: a single quotation mark, too
/// many "/", a host failure during the search, "Y" to "Search another? (Y/N)".
enum class ListsEnd {
  searchEnded,      ///< the route's end or ESC while a file is read (txtfind), "N" (txtfindp)
  searchLeftAtPause,  ///< ESC at a pause (txtfind): the lists stay
  failureReported,  ///< a path error reported, or a failure txtfindp reports on its screen
  quitAsked,        ///< the missing text of txtfind, a quit answer of txtfindp
  walkFailed,       ///< the directory walk failed, however
  runCutShort,      ///< a signal, the report's reader gone, out of memory
};

/// Does to the lists what `end` asks: the list file is closed and the tree
/// list deleted at a search's end (while a subdirectory search is in force);
/// the level list and the tree list go, where they are this run's, when a
/// failure is reported during a subdirectory search, and at a quit or a
/// missing text whatever was searched; all three go when the walk failed, and
/// when a run that made or searched a tree list is cut short, where they are
/// this run's.
void tempListsAtEnd(ListsEnd end);
