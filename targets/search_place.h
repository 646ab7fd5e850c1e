// The search of the place the answers or the command line named, by its route.
#pragma once

/// Searches `placeToSearch` by its route: the entries of a list (a
/// search-list file or the tree list), the files of a wildcard place, or one
/// file; then ends the search.
[[noreturn]] void searchPlace();
