// The status row, row 25: written cell by cell into video memory, so it
// stays put while the report area scrolls and never moves the cursor.
#pragma once

#include <string>

/// Writes `text` into row 25 from `column` with `attribute`.
void putStatusText(int column, const std::string& text, int attribute);

/// Blanks all 80 cells of row 25 (attribute 0); `escLineShown` is kept.
void clearStatusRow();

/// Shows "ESC - Quit" at columns 36 to 45 and sets `escLineShown`.
void showEscLine();

/// Shows the key help of the text-match pause and the searched file's name.
void showMatchHelpLine();

/// The file-name part of `place` as the key help shows it (upper-cased,
/// after the last "\").
std::string displayFileName(const std::string& place);
