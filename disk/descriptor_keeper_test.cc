#include "disk/descriptor_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    for (int fd : {read, write})
      if (fd >= 0) close(fd);
  }
};

}  // namespace

TEST(descriptorKeeper, holdsWhatItKeepsAndNothingElseUntilLetGo) {
  signal(SIGPIPE, SIG_IGN);
  Pipe kept, other;
  ASSERT_GE(kept.read, 0);
  ASSERT_GE(other.read, 0);
  if (!keepDescriptorsElsewhere(&kept.read, 1)) GTEST_SKIP() << "the host makes no keeper here";
  // The program's own copy closed, the keeper's still reads.
  close(kept.read);
  kept.read = -1;
  EXPECT_EQ(write(kept.write, "x", 1), 1);
  // What it does not keep, it does not hold: the other pipe's writer closed
  // here is closed.
  close(other.write);
  other.write = -1;
  fcntl(other.read, F_SETFL, O_NONBLOCK);
  char byte;
  EXPECT_EQ(read(other.read, &byte, 1), 0);
  // Let go, its copy closes: the writer then finds no reader.
  letKeepersGo();
  pollfd writer{kept.write, 0, 0};
  EXPECT_EQ(poll(&writer, 1, 5000), 1);
  EXPECT_TRUE(writer.revents & POLLERR);
  EXPECT_EQ(write(kept.write, "x", 1), -1);
}
