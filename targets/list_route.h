// The search-list route: a file naming one place per line, searched entry by
// entry; the tree list of a subdirectory search is searched the same way.
#pragma once

#include <string>

/// Searches every entry of the list `placeToSearch` names (a search-list file
/// given with its "-", or the tree list of a subdirectory search): a wildcard
/// entry by the wildcard route, any other as one file; an entry that matches
/// no file is reported and passed over. Returns after the last entry (the
/// caller ends the search), or when txtfindp cannot read the list.
void searchListFile();

/// The second of the two lines that report a list entry matching no file
/// (the first is the horizontal rule).
std::string missingEntryLine(const std::string& entry);
