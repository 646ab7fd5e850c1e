// The end requests: the first only raises the flag; a second ends at once,
// except a repeated hang-up, which a closed terminal sends more than once.
#include "host/host_signals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Runs `signals` in a child with the handlers installed; how it ended.
int endOfChildAfter(std::initializer_list<int> signals) {
  pid_t child = fork();
  if (child == 0) {
    installSignalHandlers();
    for (int sig : signals) raise(sig);
    _exit(signalEndStatus() == 128 + SIGHUP ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(endRequests, aRepeatedHangUpLeavesTheEndToTheProgramAnotherRequestEndsAtOnce) {
  EXPECT_EQ(endOfChildAfter({SIGHUP}), 0);
  EXPECT_EQ(endOfChildAfter({SIGHUP, SIGHUP, SIGHUP}), 0);
  EXPECT_EQ(endOfChildAfter({SIGHUP, SIGINT}), -SIGINT);
  EXPECT_EQ(endOfChildAfter({SIGTERM, SIGTERM}), -SIGTERM);
}

}  // namespace
