// A large directory listed in parts: its blocks of entries are named and
// put in order on other threads while the next blocks are read, and the
// parts merged into the one listing that a listing made on one thread is.
#pragma once

#include "disk/directory_listing.h"

/// Reads the directory open as `fd` to its end into `listing` (started, with
/// no entries), in DOS order. With `helpers` above 0, a directory of more
/// than one block has its blocks named and ordered on that many threads of
/// their own; the listing is then entry for entry the one that 0 helpers
/// make on the calling thread. 0 with errno set when a read fails.
int listInParts(int fd, DirectoryListing& listing, int helpers);
