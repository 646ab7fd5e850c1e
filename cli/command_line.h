// Reading txtfind's command tail: the tail itself and the fixed patterns
// that are looked for anywhere in it.
#pragma once

#include <string>
#include <vector>

#include "base/cp437.h"

/// The command tail from the program's arguments: joined by single blanks,
/// converted from UTF-8 to code page 437, leading blanks removed. A character
/// the code page lacks stands as "?" and is added to `lacking`, with its
/// place in the tail.
std::string commandTail(const std::vector<std::string>& arguments,
                        std::vector<LackingCharacter>* lacking = nullptr);

/// The first word of the tail: everything up to the first blank.
std::string firstWord(const std::string& tail);

/// The place to search in `tail`, made of `arguments`: its first word; but
/// when the first of several arguments holds a blank and no quotation mark
/// (a name with blanks, quoted for the shell), that whole argument.
std::string placeOf(const std::vector<std::string>& arguments, const std::string& tail);

/// Whether `tail` holds any of `patterns`.
int holdsAny(const std::string& tail, const std::vector<std::string>& patterns);

/// The report colour chosen by the first of " -1" to " -5" in the tail, else 7.
int colourOption(const std::string& tail);

/// The number of "/" characters in the tail.
int slashCount(const std::string& tail);

/// Whether a run of this tail pauses: " -p" or " -tp" in it, and the screen
/// not turned off by exactly two "/".
int pausesAsked(const std::string& tail);
