// The directory search: find-first / find-next over a DOS pattern and an
// attribute mask, with the attributes that DOS gives host entries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disk/attributes.h"
#include "disk/directory_listing.h"
#include "disk/read_ahead.h"

/// Starts a new search: the first entry (name only) that matches `pattern`
/// under `mask`, or "" when none does. Raises 76 or 71 for a missing
/// directory or drive.
std::string findFirstEntry(const std::string& pattern, int mask);

/// The next entry of the search that findFirstEntry started, or "".
std::string findNextEntry();

/// The file at `hostPath` when the directory search has it open for reading
/// (a look at its attributes, or a read-ahead thread, opened it): 1 and
/// `file` set (its descriptor is the caller's from now on, and the file goes
/// to freeLater once the caller is done with it); 0 otherwise.
int takeOpenedFile(const std::string& hostPath, std::unique_ptr<AheadFile>& file);

/// The file takeOpenedFile would give for `hostPath`, left where it is; null
/// when there is none.
const AheadFile* openedFile(const std::string& hostPath);

/// The file the directory search has open, whatever its path; null when none.
const AheadFile* openedFile();

/// Closes and lets go of the file the directory search has open, if any.
void letGoOfOpenedFile();

/// The file at `hostPath` when the directory search's look at its
/// attributes found it clean by the look `look`, as a thread read it while
/// the walk listed its directory (DirectoryListing::cleanFiles); null
/// otherwise. Held until the next look at an entry's attributes.
const DirectoryListing::CleanFile* keptCleanFile(const std::string& hostPath, uint64_t look);

/// Ends the turn of the last listing: the next search of its directory
/// looks at the directory before it uses the listing again. Whatever else
/// the disk does between two searches (an open, a wait) ends it; never fails.
void endListingTurn();

/// Has the directory of the place `place` (a wildcard in one directory, as a
/// search list names it) listed and its matching files read ahead, for a
/// search that will come to it.
void readAheadPlace(const std::string& place);

/// Watches the tree at the directory of `listing` ("C:\\DOCS\\*.*") for
/// changes, for the walk and the search of it that follow, where the host
/// can tell them and threads list ahead (disk/change_watch); ends the
/// watch of any tree before. Never fails.
void watchTreeAt(const std::string& listing);

/// Has the directory of `listing` ("C:\\DOCS\\*.*") listed ahead, with the
/// attributes of the directories in it, for a walk that will list it.
void readAheadSubdirectories(const std::string& listing);

/// The names of the entries of the directory `directory` ("C:\\DOCS" or
/// "C:\\DOCS\\") whose attributes are exactly 10h (a directory that is not
/// hidden, system, read-only or archive), in the order the directory search
/// returns them; `identity` is set to the host's identity (device and inode)
/// of the directory, so that one reached twice is known, and `listed`, when
/// given, to the listing (for the search of its place). Raises 76 or 71 for
/// a missing directory or drive.
std::vector<std::string> plainSubdirectories(const std::string& directory, std::string& identity,
                                             std::shared_ptr<DirectoryListing>* listed = nullptr);
