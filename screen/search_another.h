// The closing prompt of txtfindp, "Search another? (Y/N)".
#pragma once

/// Asks on row 25; "Y" restarts the dialogue, "N" ends the program.
[[noreturn]] void askSearchAnother();

/// The temporary tree list of a subdirectory search.
extern const char* const treeListFile;
