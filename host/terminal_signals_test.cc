// The bytes that hand the screen back to the shell, on every way out.
#include "host/terminal_signals.h"

#include <gtest/gtest.h>

namespace {

TEST(LeavingTheScreen, givesEachScreenBackAsTheShellNeedsIt) {
  struct LeaveCase {
    int screen;
    int cursorRow;
    int cursorColumn;
    int statusRow;
    std::string bytes;
  };
  std::vector<LeaveCase> table = {
      {screenNone, 7, 1, 0, ""},
      // The shell's prompt comes where the program's output left the cursor.
      {screenNormal, 6, 1, 0, "\x1B[0m\x1B[?25h\x1B[6;1H"},
      {screenNormal, 24, 17, 0, "\x1B[0m\x1B[?25h\x1B[24;17H"},
      // An end that cannot draw again blanks the status row on the way out.
      {screenNormal, 9, 1, 24, "\x1B[24;1H\x1B[0;30;40m\x1B[2K\x1B[0m\x1B[?25h\x1B[9;1H"},
      {screenAlternate, 12, 1, 0, "\x1B[0m\x1B[?25h\x1B[?1049l"},
  };
  for (const LeaveCase& c : table)
    EXPECT_EQ(leaveScreenBytes(c.screen, c.cursorRow, c.cursorColumn, c.statusRow), c.bytes)
        << c.screen << " " << c.cursorRow;
}

}  // namespace
