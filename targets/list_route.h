// The search-list route: a file naming one place per line, searched entry by
// entry; the tree list of a subdirectory search is searched the same way.
#pragma once

#include <string>

/// Searches every entry of the list `placeToSearch` names (a search-list file
/// given with its "-", or the tree list while `subdirMode` is 1): a wildcard
/// entry by the wildcard route, any other as one file; an entry that matches
/// no file is reported and passed over. Ends the search.
[[noreturn]] void searchListFile();

/// The second of the two lines that report a list entry matching no file
/// (the first is the horizontal rule).
std::string missingEntryLine(const std::string& entry);
