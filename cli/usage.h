// The three fixed outputs of txtfind that explain its command line; each
// ends the program.
#pragma once

#include <string>
#include <vector>

/// The 23 lines of the usage screen, in code page 437.
std::vector<std::string> usageLines();

/// The line written below the usage box, on the character set.
std::string charsetLine();

/// Writes the usage screen and the charset line, and ends the program (status 2: the command line
/// was refused; with `asked` 1, status 0: --help asked for it).
[[noreturn]] void showUsage(int asked = 0);

/// Writes that `placeToSearch` does not exist and ends the program.
[[noreturn]] void reportPlaceNotFound();

/// Writes that the text is missing, removes the temporary list files and
/// ends the program.
[[noreturn]] void reportTextMissing();
