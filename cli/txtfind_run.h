// txtfind's main flow: the checks of the command line in their fixed order,
// then one search by one of the routes.
#pragma once

#include <string>
#include <vector>

#include "base/cp437.h"

/// Runs txtfind on `arguments` with the machine in force and returns its exit
/// status; the files are closed and the backend's session ended.
int runTxtfind(const std::vector<std::string>& arguments);

/// The main flow on the command tail `tail` with the place `place` (the
/// tail's first word, or the first argument whole: placeOf), in which the
/// characters `lacking` stand as "?"; leaves by ending the program.
[[noreturn]] void txtfindMainFlow(const std::string& tail, const std::string& place,
                                  const std::vector<LackingCharacter>& lacking);
