// The one end of a search, for every route of both programs.
#pragma once

#include "engine/search_driver.h"

/// The status with which the run ends now: found when a report line was
/// shown in this run, otherwise not found.
int searchEndStatus();

/// Ends the search, which stopped `how`: row 25 is blanked; txtfindp asks
/// "Search another? (Y/N)", where "Y" closes files 1 to 3 and starts the
/// dialogue afresh and "N" clears the screen and ends the program; txtfind
/// ends the program. The temporary lists go or stay as the end asks
/// (targets/temp_lists): ESC at a pause leaves the tree list.
[[noreturn]] void endSearch(SearchEnd how);

/// The page pause after a line that a route wrote itself; ESC there ends the
/// search.
void pagePauseInRoute();
