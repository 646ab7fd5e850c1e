// The tree list of a subdirectory search: the starting directory and every
// directory below it, found level by level through the temporary lists in
// the root of drive C.
#pragma once

/// Builds the tree list from `subdirBase` and `subdirSpec`: an empty line,
/// then one place (a directory, "\" and the file spec) for the starting
/// directory and for every directory below it, in the byte order of the
/// places. The level list and the next-level list are deleted at the end and
/// every file opened is closed. Takes the lock on the temporary lists first:
/// while another run holds it, says so and ends the program (txtfind) or
/// starts the dialogue afresh (txtfindp). A failure of the walk leaves no
/// list behind and every file closed; txtfindp reports one that is not a
/// path error on its screen and starts afresh.
void buildDirectoryList();

/// Takes the lock on the temporary lists again for a pass that searches the
/// tree list built before (while another run holds it, says so as
/// buildDirectoryList does): 1 when the list is still the one this run
/// wrote, 0 when it must be built again.
int holdTreeListAgain();

/// Makes the tree list the place to search, as the list of a subdirectory search.
void takeTreeListAsPlace();
