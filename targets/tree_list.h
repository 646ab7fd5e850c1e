// The tree list of a subdirectory search: the starting directory and every
// directory below it, found level by level through the temporary lists in
// the root of drive C.
#pragma once

/// Builds C:\DRCT$$$2.DAT from `subdirBase` and `subdirSpec`: an empty line,
/// then one place (a directory, "\" and the file spec) for the starting
/// directory and for every directory below it, in the byte order of the
/// places. C:\DRCT$$$$.DAT and C:\DRCT$$$3.DAT are deleted at the end and
/// every file opened is closed. Takes the lock on the temporary lists first:
/// while another run holds it, says so and ends the program.
void buildDirectoryList();

/// Deletes the three temporary lists where they exist, when this run holds
/// their lock.
void removeTempLists();
