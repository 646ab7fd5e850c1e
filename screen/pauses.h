// The two pause modes: the page pause when the report area is full, and
// the text-match pause after every report line. A pause returns what the
// search is to do next, and the search does it.
#pragma once

#include <cstdint>

/// What a pause asks of the search.
enum class PauseAction {
  goOn,         ///< the report goes on from the read position
  endSearch,    ///< ESC: the search ends
  showContext,  ///< the context lines are shown from `from`, then the pause goes on
};

/// One step of the text-match pause.
struct PauseStep {
  PauseAction action = PauseAction::goOn;
  int64_t from = 0;  ///< showContext: where the read position is moved first
};

/// Where a text-match pause stands between its steps; a fresh one for each pause.
struct MatchPause {
  int begun = 0;     ///< the key help is up and the first look at the keyboard made
  int widening = 0;  ///< the lines just shown were asked by BACKSPACE
};

/// With `pausePage` set and the cursor on row 24: prompts on row 25 and
/// waits for a key; ESC gives endSearch, any other key clears the screen
/// and gives goOn.
PauseAction pagePause();

/// The next step of the text-match pause `pause` after a report line, the
/// searched file's read position standing at `position` (at its end when
/// `atEnd` is 1). ENTER gives goOn, ESC endSearch; SPACE asks for the next
/// 5 lines and BACKSPACE for earlier ones (showContext), and the pause is
/// asked again once they are shown. After every key the end of the file
/// ends the pause (goOn), in txtfindp once one more key is pressed.
PauseStep matchPause(MatchPause& pause, int64_t position, int atEnd);
