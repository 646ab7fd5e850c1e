// Framed and shaded boxes of txtfindp's screens, drawn by positioned output.
#pragma once

/// Draws a frame in the current colour with its corners at rows `top` and
/// `bottom`, columns `left` and `right`; `style` 1 is a single line, 2 a
/// double one. The inside is not touched; the cursor is left at column 1 of
/// the row below the frame.
void drawFrame(int top, int left, int bottom, int right, int style);

/// Draws a box of colour `fill` from (`top`, `left`) to (`bottom`, `right`)
/// with a single black frame on its border and a shadow of shade character
/// `shade` (1 light to 4 full block) in colour `shadow`, two columns wide on
/// its left and one row deep below it, one row down and two columns left.
/// Leaves the colour black on `fill`.
void drawShadedBox(int top, int left, int bottom, int right, int shade, int fill, int shadow);
