// The colour selection of txtfindp: the colour of the report lines.
#pragma once

#include <string>

/// Shows the colour selection box, reads the number typed and sets
/// `reportColour` by it: 1 blue, 2 green, 3 cyan, 4 red, 5 grey; anything
/// else cyan.
void colourSetup();

/// The report colour an entry of the colour selection chooses: the entry is
/// taken as a number, a fraction rounded to the nearest whole number (a half
/// to the even one), anything that is no number as 0.
int colourOfEntry(const std::string& entry);
