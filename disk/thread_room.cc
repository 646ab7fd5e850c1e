// A thread takes room in the address space for its stack (8 MiB, as the
// host's stack limit says) and for a heap of its own (64 MiB, reserved at
// its first allocation). Under a limit on the address space, eleven
// threads took 150 MiB of it, and the program's own allocations then
// failed: a search that needs 30 MiB with no thread ended as if the host
// had no memory for it. None of the threads' work goes deep, so where the
// room is short they take 1 MiB of stack each, and heaps of their own take
// a quarter of the room at most: a heap shared with others is slower only
// where threads allocate at once.
#include "disk/thread_room.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr size_t threadStack = 1u << 20;
constexpr size_t threadHeap = 64u << 20;
// Room for a stack and a heap for each of sixteen threads, and the
// program's own: the threads change nothing there.
constexpr size_t ampleRoom = size_t(2) << 30;

// The address space the process takes now; 0 when the host does not say.
size_t addressSpaceTaken() {
  long pages = 0;
  if (FILE* statm = fopen("/proc/self/statm", "re")) {
    if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
    fclose(statm);
  }
  return pages > 0 ? size_t(pages) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

void fitThreadsToTheAddressSpace() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const size_t taken = addressSpaceTaken();
  const size_t room = limit.rlim_cur > taken ? size_t(limit.rlim_cur) - taken : 0;
  if (room >= ampleRoom) return;
  // (The program's own heap counts as one.)
  mallopt(M_ARENA_MAX, int(1 + room / 4 / threadHeap));
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) != 0) return;
  size_t stack = 0;
  if (pthread_attr_getstacksize(&attributes, &stack) == 0 && stack > threadStack &&
      pthread_attr_setstacksize(&attributes, threadStack) == 0)
    pthread_setattr_default_np(&attributes);
  pthread_attr_destroy(&attributes);
}
