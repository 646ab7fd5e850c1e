// The keeper shares the program's memory (no page of it is copied, as a
// fork would copy every page the program then writes) but has a table of
// descriptors of its own, a copy of the program's made as it starts, in
// which it closes all but the ones it keeps. It then waits for the end of
// a pipe whose other end the program holds: the program lets that end go,
// or ends, and the keeper waits a little longer for the threads' copies to
// go, and ends, its copies closed by the host as it does. It runs on a
// stack of its own and calls the host directly: it shares the program's
// memory, and the C library's state is the program's.
#include "disk/descriptor_keeper.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t keeperStack = 64 * 1024;
constexpr int keptMost = 16;

struct KeeperArguments {
  int kept[keptMost + 1];  // ascending, the pipe's end among them
  int count;
  int pipe;
  uint32_t closed;  // 1 once it holds nothing but what it keeps
};

struct Keeper {
  pid_t pid;
  int pipe;  // the program's end
  void* stack;
};
std::vector<Keeper> keepers;

// In the keeper. No call here fails with the signals blocked and the
// descriptors its own, so nothing writes the program's errno (but a failed
// close_range, while the program waits for the keeper and looks at no
// errno).
int keep(void* given) {
  KeeperArguments& arguments = *static_cast<KeeperArguments*>(given);
  uint64_t all = ~uint64_t(0);
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, nullptr, sizeof all);
  // (Named as a user would see it beside the program, for the moment it outlives it.)
  syscall(SYS_prctl, PR_SET_NAME, "txtfind-keeper", 0, 0, 0);
  // A pipe's reader waits for all its writers, a lock for all its holders:
  // nothing of the program's but what it keeps stays open here.
  // One that could not close them ends at once, and holds them no longer.
  unsigned from = 0;
  long failed = 0;
  for (int i = 0; i < arguments.count; ++i) {
    const unsigned fd = unsigned(arguments.kept[i]);
    if (fd > from) failed |= syscall(SYS_close_range, from, fd - 1, 0);
    from = fd + 1;
  }
  failed |= syscall(SYS_close_range, from, ~0u, 0);
  if (failed) return 1;
  __atomic_store_n(&arguments.closed, 1, __ATOMIC_SEQ_CST);
  syscall(SYS_futex, &arguments.closed, FUTEX_WAKE, 1, nullptr, nullptr, 0);
  char byte;
  while (syscall(SYS_read, arguments.pipe, &byte, 1) > 0) {
  }
  // (The threads let their copies go as they next sleep.)
  timespec pause{0, 100 * 1000 * 1000};
  syscall(SYS_nanosleep, &pause, nullptr);
  return 0;
}

void reapEnded() {
  for (size_t i = 0; i < keepers.size();) {
    if (keepers[i].pipe < 0 && waitpid(keepers[i].pid, nullptr, WNOHANG | __WALL) != 0) {
      munmap(keepers[i].stack, keeperStack);
      keepers.erase(keepers.begin() + long(i));
      continue;
    }
    ++i;
  }
}

}  // namespace

int keepDescriptorsElsewhere(const int* fds, int count) {
#if defined(__SANITIZE_THREAD__)
  // (ThreadSanitizer cannot follow a process that shares its memory.)
  (void)fds;
  (void)count;
  return 0;
#else
  reapEnded();
  // Without close_range the keeper would hold every descriptor of the program.
  if (count <= 0 || count > keptMost || syscall(SYS_close_range, ~0u, ~0u, 0) != 0) return 0;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return 0;
  void* stack = mmap(nullptr, keeperStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    close(ends[0]);
    close(ends[1]);
    return 0;
  }
  // Its arguments lie at the far end of its stack, where nothing else is.
  auto* arguments = static_cast<KeeperArguments*>(stack);
  for (int i = 0; i < count; ++i) arguments->kept[i] = fds[i];
  arguments->kept[count] = ends[0];
  arguments->count = count + 1;
  arguments->pipe = ends[0];
  arguments->closed = 0;
  std::sort(arguments->kept, arguments->kept + arguments->count);
  const pid_t pid = clone(keep, static_cast<char*>(stack) + keeperStack, CLONE_VM | SIGCHLD, arguments);
  close(ends[0]);
  if (pid < 0) {
    close(ends[1]);
    munmap(stack, keeperStack);
    return 0;
  }
  keepers.push_back({pid, ends[1], stack});
  // Until it has closed them, it holds the program's other descriptors too,
  // and with them the locks of its files: a lock let go would still be
  // held. (One that has ended holds nothing.)
  // One the host has not run for a second (a host out of processors) is
  // ended, and the program closes the queues itself.
  for (int waits = 0; !__atomic_load_n(&arguments->closed, __ATOMIC_SEQ_CST); ++waits) {
    timespec most{0, 10 * 1000 * 1000};
    syscall(SYS_futex, &arguments->closed, FUTEX_WAIT, 0, &most, nullptr, 0);
    if (__atomic_load_n(&arguments->closed, __ATOMIC_SEQ_CST)) break;
    const int ended = waitpid(pid, nullptr, WNOHANG | __WALL) != 0;
    if (ended || waits >= 100) {
      if (!ended) kill(pid, SIGKILL);
      keepers.back().pipe = -1;
      close(ends[1]);
      return 0;
    }
  }
  return 1;
#endif
}

void letKeepersGo() {
  for (Keeper& keeper : keepers)
    if (keeper.pipe >= 0) {
      close(keeper.pipe);
      keeper.pipe = -1;
    }
  reapEnded();
}
