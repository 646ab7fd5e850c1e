// The four help pages of txtfindp, opened by a text answer beginning with
// "?", and the driver that turns them.
#pragma once

/// Shows help page 1 and waits for keys: PgDn and PgUp clear the screen and
/// turn to the next or the previous page, any other key (PgUp on page 1,
/// PgDn on page 4 included) paints the page again; returns at ESC, leaving
/// the colour 2 on 0 and the screen as it stands.
void showHelp();

/// Paints help page 1 (the text and the pause mode) over the screen as it
/// stands; leaves the colour 2 on 0.
void drawHelpPage1();

/// Paints help page 2 (the place to search and search files) over the
/// screen as it stands; leaves the colour 2 on 0.
void drawHelpPage2();

/// Paints help page 3 (the /r parameter, the copy file and notes) over the
/// screen as it stands; leaves the colour 2 on 0.
void drawHelpPage3();

/// Paints help page 4 (a search file example and the colour selection) over
/// the screen as it stands; leaves the colour 2 on 0.
void drawHelpPage4();
