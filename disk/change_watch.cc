// The watch of a tree's directories (inotify). A stat of each directory at
// its turn, twice for each directory of a tree searched (the walk's turn
// and the search's), was a quarter of the program's own thread; one look
// at the host's queue of changes takes the place of each, and a directory
// the queue names is looked at with its stat as before.
//
// A watch added before a directory is read tells every change made to its
// entries after the read began: the host makes an entry and tells of it
// under the directory's lock, which the read takes too. A change on the
// way to a directory (a directory above it removed or renamed) is told by
// the watch of that directory itself, and by the watch of the one above it,
// which was listed, and watched, before it. So each directory of the tree
// is watched before it is read, and the directories above the tree from
// the start. A change to a directory's files leaves the other listings
// standing; a directory of the tree made, removed or renamed, and
// whatever the watch cannot tell (a queue of changes overrun, a mount or an
// unmount), ends the trust in the watch, and every turn from then on looks
// at its directory again. A directory that cannot be watched (a link,
// another file system, too many watches) is looked at at its turn, and so
// is every directory under it. Nothing is kept for each watch but its
// number.
#include "disk/change_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>
#include <vector>

#include "disk/descriptor_keeper.h"
#include "disk/read_ahead.h"

namespace {

// What changes a listing, or the way to it. A link is never followed: a
// directory reached through one is on a way that no watch covers.
constexpr uint32_t watchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR;
constexpr uint32_t selfGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// Directories whose files changed, and directories left unwatched, kept
// while they are few; more end the trust instead.
constexpr size_t changedMost = 4096;
constexpr size_t unwatchedMost = 1024;

// Queues for the threads that list: the host adds a watch to one queue at
// a time, and eight threads adding to one waited for each other for a sixth
// of a walk. But the host frees the watches of each queue closed in turn,
// with a wait of several milliseconds for each: with eight queues the end
// of a tree search waited 36 ms. Two or three threads a queue, and the
// end, took a tenth less time than one a queue.
constexpr int queueCount = 4;
constexpr uint64_t mountsReady = queueCount;

// A directory above the tree, in queue 0, with the name of the next one
// on the way to it: only a change of that entry counts.
struct Above {
  int watch;
  std::string onlyName;
};

struct ChangeWatch {
  int queues[queueCount] = {-1, -1, -1, -1};
  int poller = -1;  // ready when a change is queued or the mounts change
  int mounts = -1;
  dev_t device = 0;
  std::string root;
  std::atomic<unsigned> run{0};
  std::atomic<int> active{0};
  std::atomic<int> trusted{0};
  std::shared_mutex descriptors;  // held shared while a thread adds a watch
  std::mutex lock;                  // of `unwatched`
  std::vector<std::string> unwatched;  // "/x/y/": no directory under it is watched
  std::atomic<int> anyUnwatched{0};
  // The program's thread only.
  std::vector<Above> above;
  std::unordered_set<uint64_t> changed;  // queue and watch of the directories whose files changed
};

// Never destroyed: a thread may still look at it as the program ends.
ChangeWatch& w = *new ChangeWatch;

uint64_t watchKey(int queue, int watch) { return uint64_t(uint32_t(queue)) << 32 | uint32_t(watch); }

// The host tells of every change on these file systems to the watches of
// this machine: none is made on another machine, or under the host's back.
int toldOfEveryChange(const std::string& path) {
  struct statfs system;
  if (statfs(path.c_str(), &system) != 0) return 0;
  switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return 1;
    default:
      return 0;
  }
}

void distrust() { w.trusted.store(0, std::memory_order_relaxed); }

// A directory of the tree that cannot be watched (a link, the top of another
// file system, one watch too many) leaves the way to every directory under
// it unwatched: they are looked at at their turns, and the rest of the tree
// stays watched.
void leaveUnwatched(const std::string& hostDirectory) {
  std::lock_guard<std::mutex> held(w.lock);
  w.unwatched.push_back(hostDirectory + "/");
  w.anyUnwatched.store(1, std::memory_order_relaxed);
  if (w.unwatched.size() > unwatchedMost) distrust();
}

int underUnwatched(const std::string& hostDirectory) {
  if (!w.anyUnwatched.load(std::memory_order_relaxed)) return 0;
  std::lock_guard<std::mutex> held(w.lock);
  for (const std::string& place : w.unwatched)
    if (hostDirectory.compare(0, place.size(), place) == 0) return 1;
  return 0;
}

void closeDescriptors() {
  for (int& queue : w.queues)
    if (queue >= 0) {
      close(queue);
      queue = -1;
    }
  for (int* fd : {&w.poller, &w.mounts})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
}

// Takes in the change told by `event` of queue `queue`.
void place(int queue, const inotify_event& event) {
  if (event.mask & IN_Q_OVERFLOW) {
    distrust();
    return;
  }
  if (queue == 0)
    for (const Above& above : w.above)
      if (above.watch == event.wd) {
        if ((event.mask & selfGone) || (event.len && above.onlyName == event.name)) distrust();
        return;
      }
  // A directory made, removed or renamed may be on the way to any other.
  if (event.mask & (selfGone | IN_ISDIR)) {
    distrust();
    return;
  }
  w.changed.insert(watchKey(queue, event.wd));
  if (w.changed.size() > changedMost) distrust();
}

void readChanges(int queue) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(w.queues[queue], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (errno != EAGAIN) distrust();
      return;
    }
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
      place(queue, *event);
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

// Takes in what the host has told since the last look.
void lookAtChanges() {
  epoll_event ready[queueCount + 1];
  int count;
  do count = epoll_wait(w.poller, ready, queueCount + 1, 0);
  while (count < 0 && errno == EINTR);
  if (count < 0) distrust();
  for (int i = 0; i < count; ++i) {
    // A mount or an unmount may lead a path somewhere else.
    if (ready[i].data.u64 == mountsReady)
      distrust();
    else
      readChanges(int(ready[i].data.u64));
  }
}

// The directories above `root`, from "/", each with the name of the next
// one on the way.
std::vector<std::pair<std::string, std::string>> directoriesAbove(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> above;
  size_t at = 0;
  while (at < root.size()) {
    const size_t next = root.find('/', at + 1);
    const size_t end = next == std::string::npos ? root.size() : next;
    const std::string name = root.substr(at + 1, end - at - 1);
    if (!name.empty()) above.push_back({at == 0 ? "/" : root.substr(0, at), name});
    at = end;
  }
  return above;
}

// The calling thread's queue, and its descriptor as the thread may use it.
// A read-ahead thread may have a table of descriptors of its own, in which
// the program's number names nothing, or another file: it takes a copy of
// its queue, its own for as long as the watch runs.
// The copy holds the queue, and its watches, until the thread lets it go
// or ends (in the program's table, a thread's end closes nothing).
struct QueueCopy {
  unsigned copiedFor = 0;
  int fd = -1;
  void letGo() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~QueueCopy() { letGo(); }
};
thread_local QueueCopy copy;

std::pair<int, int> queueHere() {
  static const pid_t program = getpid();
  static std::atomic<unsigned> threadsSeen{0};
  thread_local const int programsThread = syscall(SYS_gettid) == program;
  if (programsThread) return {0, w.queues[0]};
  thread_local const int slot = int(1 + threadsSeen.fetch_add(1) % (queueCount - 1));
  const unsigned run = w.run.load(std::memory_order_relaxed);
  if (copy.copiedFor != run) {
    copy.letGo();
    copy.copiedFor = run;
    const int self = int(syscall(SYS_pidfd_open, program, 0));
    if (self >= 0) {
      copy.fd = int(syscall(SYS_pidfd_getfd, self, w.queues[slot], 0));
      close(self);
    }
  }
  return {slot, copy.fd};
}

}  // namespace

void startChangeWatch(const std::string& root) {
  endChangeWatch();
  struct stat info;
  if (root.empty() || root[0] != '/' || root.find("/./") != std::string::npos ||
      root.find("/../") != std::string::npos || stat(root.c_str(), &info) != 0 || !toldOfEveryChange(root))
    return;
  w.device = info.st_dev;
  w.root = root;
  w.poller = epoll_create1(EPOLL_CLOEXEC);
  w.mounts = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  epoll_event mounted{};
  mounted.events = EPOLLPRI | EPOLLERR;
  mounted.data.u64 = mountsReady;
  int ready = w.poller >= 0 && w.mounts >= 0 && epoll_ctl(w.poller, EPOLL_CTL_ADD, w.mounts, &mounted) == 0;
  for (int q = 0; ready && q < queueCount; ++q) {
    w.queues[q] = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    epoll_event notified{};
    notified.events = EPOLLIN;
    notified.data.u64 = uint64_t(q);
    ready = w.queues[q] >= 0 && epoll_ctl(w.poller, EPOLL_CTL_ADD, w.queues[q], &notified) == 0;
  }
  for (const auto& [directory, next] : directoriesAbove(root)) {
    const int watch =
        ready && toldOfEveryChange(directory) ? inotify_add_watch(w.queues[0], directory.c_str(), watchedChanges) : -1;
    if (watch < 0) ready = 0;
    if (ready) w.above.push_back({watch, next});
  }
  if (!ready) {
    endChangeWatch();
    return;
  }
  // The last copies of the queues close in a keeper of their own: closed
  // here or on a thread, the end of a tree search waited 30 ms for the host
  // to free the watches.
  keepDescriptorsElsewhere(w.queues, queueCount);
  w.run.fetch_add(1, std::memory_order_relaxed);
  w.trusted.store(1, std::memory_order_relaxed);
  w.active.store(1, std::memory_order_release);
}

void endChangeWatch() {
  const int wasActive = w.active.exchange(0, std::memory_order_acq_rel);
  {
    std::unique_lock<std::shared_mutex> held(w.descriptors);
    closeDescriptors();
    w.above.clear();
    w.changed.clear();
    std::lock_guard<std::mutex> unwatched(w.lock);
    w.unwatched.clear();
    w.anyUnwatched.store(0, std::memory_order_relaxed);
  }
  letKeepersGo();
  // The threads' copies hold the watches, counted against the user's, until
  // they let them go; a thread asleep lets go when woken.
  if (wasActive) wakeReadAheadThreads();
}

int holdsEndedWatch() {
  return copy.fd >= 0 &&
         (!w.active.load(std::memory_order_relaxed) || copy.copiedFor != w.run.load(std::memory_order_relaxed));
}

void letGoOfEndedWatch() {
  if (holdsEndedWatch()) copy.letGo();
}

WatchMark watchBeforeReading(const std::string& hostDirectory, const struct stat& info) {
  if (!w.active.load(std::memory_order_acquire) || !w.trusted.load(std::memory_order_relaxed)) return {};
  std::shared_lock<std::shared_mutex> using_(w.descriptors);
  if (!w.active.load(std::memory_order_relaxed)) return {};
  // Outside the tree the way to a directory is not watched: it is looked
  // at at its turn.
  const std::string& root = w.root;
  if (hostDirectory.compare(0, root.size(), root) != 0 ||
      (hostDirectory.size() != root.size() && root != "/" && hostDirectory[root.size()] != '/') ||
      underUnwatched(hostDirectory))
    return {};
  if (info.st_dev != w.device) {
    leaveUnwatched(hostDirectory);
    return {};
  }
  const std::pair<int, int> queue = queueHere();
  const int slot = queue.first, fd = queue.second;
  const int watch = fd >= 0 ? inotify_add_watch(fd, hostDirectory.c_str(), watchedChanges) : -1;
  // (The program's own queue holds the watches above the tree: one of them
  // met again inside it, through a bind mount, tells only of the way.)
  const auto above = [&] {
    return slot == 0 && std::any_of(w.above.begin(), w.above.end(), [&](const Above& a) { return a.watch == watch; });
  };
  if (watch < 0 || above()) {
    leaveUnwatched(hostDirectory);
    return {};
  }
  return {watch, w.run.load(std::memory_order_relaxed), slot};
}

int unchangedSinceWatched(const WatchMark& mark) {
  if (mark.watch < 0 || !w.active.load(std::memory_order_acquire) || mark.run != w.run.load(std::memory_order_relaxed))
    return 0;
  if (!w.trusted.load(std::memory_order_relaxed)) return 0;
  lookAtChanges();
  return w.trusted.load(std::memory_order_relaxed) && !w.changed.count(watchKey(mark.queue, mark.watch));
}
