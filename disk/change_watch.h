// The changes made to a tree while it is walked and searched, as the host
// tells them (inotify): a listing made ahead, under a watch of its
// directory, stands at its turn while nothing has changed in that directory
// or on its path since, without a stat of the directory.
#pragma once

#include <sys/stat.h>

#include <string>

/// The watch a listing was made under: -1 for none.
struct WatchMark {
  int watch = -1;
  unsigned run = 0;
  int queue = 0;
};

/// Watches from now on the directories of the tree at the host directory
/// `root` as they are listed, and the directories above it, until
/// endChangeWatch. Watches nothing where the host cannot tell every change
/// (no inotify, a file system that may change elsewhere, a link on the
/// way). Never fails.
void startChangeWatch(const std::string& root);

/// Ends the watch; the listings made under it are looked at again.
void endChangeWatch();

/// Whether the calling thread holds a copy of the queue of a watch that has
/// ended (a read-ahead thread, which lets it go before it sleeps).
int holdsEndedWatch();

/// Lets go of that copy, and with the last one the watches go: closing a
/// queue of thousands of watches waits for the host to free them.
void letGoOfEndedWatch();

/// Watches the directory `hostDirectory`, whose stat is `info` (it is open),
/// before it is read; on any thread. A directory that cannot be watched
/// (on another file system, a link, too many watches) is not, and neither
/// is any directory under it: a listing there would be trusted on a way
/// the host does not watch.
WatchMark watchBeforeReading(const std::string& hostDirectory, const struct stat& info);

/// Whether the directory listed under `mark`, and every directory on its
/// way, are as they were when it was listed: the host has told no change
/// to them since (the program's thread). 0 whenever that is not certain.
int unchangedSinceWatched(const WatchMark& mark);
