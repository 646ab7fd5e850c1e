// The bytes that hand the screen back to the shell, on every way out.
#include "host/terminal_signals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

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

// Stopped, the program hands the terminal to the shell, which writes its
// "Stopped" line where the cursor is: the status row is blanked first, as at
// an end. A child process stops, so that the test does not.
TEST(LeavingTheScreen, aStopBlanksTheStatusRowOnTheWayOut) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    installTerminalSignalHandlers();
    setScreenInUse(screenNormal, 24, 1, 25);
    setRawModeActive(1);
    raise(SIGTSTP);
    _exit(0);
  }
  close(out[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  // An orphaned process group is not stopped; the bytes come all the same.
  if (WIFSTOPPED(status)) {
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string bytes;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
  close(out[0]);
  EXPECT_EQ(bytes, "\x1B[25;1H\x1B[0;30;40m\x1B[2K\x1B[0m\x1B[?25h\x1B[24;1H");
}

}  // namespace
