// txtfindp's dialogue: the title screen, its four answers and their checks,
// and the search they ask for. Every pass starts at restartDialogue.
#pragma once

/// Clears the screen, resets the settings of one pass, draws the title
/// screen and takes the four answers; then searches. Leaves by restarting
/// the dialogue or by ending the program, never by returning.
[[noreturn]] void restartDialogue();

/// Draws the framed title screen with its prompts.
void drawTitleScreen();
