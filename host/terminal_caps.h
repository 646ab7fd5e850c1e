// What terminfo tells of the terminal in use, asked once. Kept apart because
// <term.h> defines macros (columns, lines...) that clash with ordinary names.
#pragma once

/// The terminal's capabilities that change how the screen is drawn.
struct TerminalCaps {
  int colours = 8;      ///< indexed colours; below 16 the bright ones are drawn bold
  int autoMargins = 1;  ///< writing the last column wraps the cursor
  int lateWrap = 1;     ///< that wrap waits for the next character (xenl)
};

/// The capabilities of the terminal that TERM names, for standard output;
/// 8 colours with the usual margins when terminfo does not know it.
TerminalCaps terminalCaps();
