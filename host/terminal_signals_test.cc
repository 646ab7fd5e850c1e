// The bytes that hand the screen back to the shell, on every way out.
#include "host/terminal_signals.h"

#include <gtest/gtest.h>

namespace {

TEST(LeavingTheScreen, givesEachScreenBackAsTheShellNeedsIt) {
  struct LeaveCase {
    int screen;
    int cursorRow;
    std::string bytes;
  };
  std::vector<LeaveCase> table = {
      {screenNone, 7, ""},
      {screenNormal, 6, "\x1B[0m\x1B[?25h\x1B[6;1H\r\n"},
      {screenNormal, 25, "\x1B[0m\x1B[?25h\x1B[25;1H\r\n"},
      {screenAlternate, 12, "\x1B[0m\x1B[?25h\x1B[?1049l"},
  };
  for (const LeaveCase& c : table)
    EXPECT_EQ(leaveScreenBytes(c.screen, c.cursorRow), c.bytes) << c.screen << " " << c.cursorRow;
}

}  // namespace
