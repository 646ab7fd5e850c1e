// What the terminal backend shares with signal handlers: the modes and screen
// to put back on a stop or a fatal signal, and the flags of a resize or a
// continue for the backend to act on outside the handler.
#pragma once

#include <string>
#include <termios.h>

/// Which screen the program draws on, for what leaving must undo.
constexpr int screenNone = 0;         ///< plain output: nothing to undo
constexpr int screenNormal = 1;       ///< the normal screen: the shell goes on below the cursor
constexpr int screenAlternate = 2;    ///< the alternate screen: left on the way out

/// Keeps the terminal `fd`, its modes before raw mode (`saved`) and the raw
/// ones (`raw`) for the handlers.
void keepTerminalModes(int fd, const termios& saved, const termios& raw);

/// Raw mode is on (1) or off (0); off, a stop or a fatal signal leaves the modes alone.
void setRawModeActive(int active);

/// The screen in use, the terminal row and column the program's cursor shows
/// at, and the terminal row that shows the status row.
void setScreenInUse(int screen, int cursorRow, int cursorColumn, int statusRow);

/// The bytes that hand the screen back to the shell: colours reset, cursor
/// shown, alternate screen left, or the cursor where the program left it on
/// the normal screen. With `statusRow` above 0 that terminal row is blanked
/// first, as the program blanks its status row at every end.
std::string leaveScreenBytes(int screen, int cursorRow, int cursorColumn, int statusRow);

/// Puts the terminal back now, screen and modes; safe inside a signal
/// handler. With `blankStatusRow` 1 the shell takes the terminal before the
/// program draws again (it ends, or is stopped), so the status row is
/// blanked on the way, as the program blanks it at every end.
void restoreTerminalNow(int blankStatusRow);

/// Installs the handlers of SIGTSTP (stop with the terminal put back and
/// the status row blanked), SIGCONT (raw mode again) and SIGWINCH.
void installTerminalSignalHandlers();

/// Gives SIGTSTP, SIGCONT and SIGWINCH back their default actions.
void removeTerminalSignalHandlers();

/// Whether a resize or a continue waits to be acted on; a cheap look.
int terminalSignalsPending();

/// Takes the flag of a resize since the last call (1 when there was one).
int takeResize();

/// Takes the flag of a continue after a stop since the last call: the
/// screen must be drawn whole again.
int takeResume();
