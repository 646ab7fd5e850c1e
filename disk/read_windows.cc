// The windows of the one large file the program reads: a ring of slots,
// claimed by the threads in the file's order and taken by the program in
// the same order. A thread reads its window as the program's own refill of
// its buffer would (one read; a short one is where the file ends) and looks
// for the text in it, so the program's thread neither copies nor scans the
// bytes of a window without the text.
#include "disk/read_windows.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "disk/spinning_lock.h"
#include "disk/thread_room.h"

namespace {

// Windows read and not yet taken (each a buffer): enough to keep four
// threads at work (six threads were no faster), few enough that a single
// file costs about 1 MiB more.
constexpr int64_t slotCount = 8;
constexpr int threadsMost = 4;

enum class SlotState : unsigned char { empty, reading, done };

struct Slot {
  SlotState state = SlotState::empty;
  int64_t index = 0;
  int abandoned = 0;  // the program read the window itself: the thread lets its read go
  int failed = 0;     // the host gave the thread no memory for it: the program reads the file itself
  ReadWindow window;
};

struct WindowLook {
  PieceLook look = nullptr;
  std::shared_ptr<const void> text;
  uint64_t generation = 0;
};

// What a window is read with: the file open as `from`, `want` bytes from
// `start`, the look, and the room of a spare buffer.
struct Reading {
  int from;
  int64_t start;
  size_t want;
  WindowLook looking;
  std::string bytes;
};

// Reads a window and looks into it, as the program's own refill of its
// buffer would read it.
ReadWindow readWindow(Reading r) {
  ReadWindow window;
  window.start = r.start;
  std::string& bytes = r.bytes;
  // With the bytes after it that an occurrence beginning in its last piece
  // may run on into, for the look; the window itself is what the
  // buffer's own read would bring.
  // (A text found is at most a piece, 70 bytes, long.)
  const size_t following = 69;
  bytes.resize(r.want + following);
  ssize_t got;
  do {
    got = pread(r.from, bytes.data(), r.want + following, r.start);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    window.error = errno;
    got = 0;
  }
  bytes.resize(size_t(got));
  const size_t looked = std::min(size_t(got), r.want);
  if (r.looking.look && looked > 0) {
    r.looking.look(r.looking.text.get(), reinterpret_cast<const unsigned char*>(bytes.data()), looked, bytes.size(),
                   r.start, window.pieces);
    window.scanned = r.looking.generation;
  }
  bytes.resize(looked);
  window.bytes = std::move(bytes);
  return window;
}

struct Windows {
  int on = 1;
  SpinningMutex lock;
  Condition workToDo;
  Condition windowDone;
  std::vector<std::thread> workers;
  // --- Under the lock.
  int active = 0;
  uint64_t owner = 0;
  int fd = -1;
  int64_t length = 0;
  int64_t first = 0;  // the window the program takes next
  int64_t next = 0;   // the window a thread reads next
  int64_t end = 0;    // the windows of the file
  int reading = 0;    // threads reading a window
  int sleeping = 0;
  int programWaits = 0;
  int ending = 0;
  Slot slots[slotCount];
  std::vector<std::string> spares;
  WindowLook look;

  ~Windows() { endAll(); }

  // What the window `index` is read with, taken under the lock.
  Reading readingOf(int64_t index) {
    const int64_t start = index * windowBytes;
    Reading r{fd, start, size_t(std::min(windowBytes, length - start)), look, {}};
    if (!spares.empty()) {
      r.bytes = std::move(spares.back());
      spares.pop_back();
    }
    return r;
  }

  int claimable() const {
    return active && next < end && next < first + slotCount && slots[next % slotCount].state == SlotState::empty;
  }

  void workLoop() {
    pthread_setname_np(pthread_self(), "txtfind-window");
    std::unique_lock<SpinningMutex> held(lock);
    for (;;) {
      while (!ending && !claimable()) {
        ++sleeping;
        workToDo.wait(held);
        --sleeping;
      }
      if (ending) return;
      const int64_t index = next++;
      Slot& slot = slots[index % slotCount];
      slot.state = SlotState::reading;
      slot.index = index;
      Reading r = readingOf(index);
      ++reading;
      const int more = sleeping > 0 && claimable();
      held.unlock();
      if (more) workToDo.wakeOne();
      ReadWindow window;
      int failed = 0;
      try {
        window = readWindow(std::move(r));
      } catch (const std::bad_alloc&) {
        failed = 1;
      }
      held.lock();
      --reading;
      if (slot.abandoned) {
        if (spares.size() < size_t(slotCount)) spares.push_back(std::move(window.bytes));
        slot = Slot{};
      } else if (failed) {
        slot.state = SlotState::done;
        slot.failed = 1;
      } else {
        slot.window = std::move(window);
        slot.state = SlotState::done;
      }
      if (programWaits) windowDone.wakeAll();
    }
  }

  // Under the lock: no window is read from now on, and none is being read
  // once it returns.
  void reset(std::unique_lock<SpinningMutex>& held) {
    active = 0;
    while (reading > 0) {
      programWaits = 1;
      windowDone.wait(held);
    }
    programWaits = 0;
    for (Slot& slot : slots) {
      if (slot.state == SlotState::done && spares.size() < size_t(slotCount))
        spares.push_back(std::move(slot.window.bytes));
      slot = Slot{};
    }
    first = next = end = 0;
  }

  void startWorkers() {
    if (!workers.empty()) return;
    const int count = std::min(readAheadThreadCount(), threadsMost);
    fitThreadsToTheAddressSpace();
    // The threads take no signal: the program's handlers run on its own thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    // (A host out of threads gives fewer, or none: the program reads each
    // window no thread has begun.)
    try {
      for (int i = 0; i < count; ++i) workers.emplace_back([this] { workLoop(); });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  int take(uint64_t from, int descriptor, int64_t size, int64_t position, ReadWindow& out) {
    if (!on || readAheadThreadCount() == 0 || position < 0 || position >= size) return 0;
    const int64_t index = position / windowBytes;
    std::unique_lock<SpinningMutex> held(lock);
    if (!active || owner != from || index != first) {
      reset(held);
      startWorkers();
      active = 1;
      owner = from;
      fd = descriptor;
      length = size;
      first = next = index;
      end = (size + windowBytes - 1) / windowBytes;
      workToDo.wakeOne();
    }
    Slot& slot = slots[index % slotCount];
    // No thread has begun the window the program needs (all are busy), or
    // one is reading it: it is read here, as a thread would read it, rather
    // than waited for; the thread's read is let go. A wait was a wake-up for
    // every window, and on a host that held the threads up a file read on
    // four of them took four times as long as one read by the program.
    const int unclaimed = next == index && slot.state == SlotState::empty;
    const int beingRead = slot.state == SlotState::reading && slot.index == index;
    if (unclaimed || beingRead) {
      if (unclaimed) {
        ++next;
        slot.state = SlotState::reading;
        slot.index = index;
        ++reading;
      } else {
        slot.abandoned = 1;
      }
      Reading r = readingOf(index);
      held.unlock();
      // Its slot is free again once the read is over, a failed one included:
      // a reset waits for no read.
      const auto readOver = [&] {
        held.lock();
        if (unclaimed) {
          --reading;
          slot = Slot{};
        }
      };
      try {
        out = readWindow(std::move(r));
      } catch (...) {
        readOver();
        throw;
      }
      readOver();
      ++first;
      const int wake = sleeping > 0 && claimable();
      held.unlock();
      if (wake) workToDo.wakeOne();
      return 1;
    }
    while (slot.state != SlotState::done || slot.index != index) {
      programWaits = 1;
      windowDone.wait(held);
    }
    programWaits = 0;
    if (slot.failed) {
      reset(held);
      return 0;
    }
    out = std::move(slot.window);
    slot = Slot{};
    ++first;
    // The threads are woken for a few windows at once, not for each.
    const int wake = sleeping > 0 && claimable() && next - first <= slotCount / 2;
    held.unlock();
    if (wake) workToDo.wakeOne();
    return 1;
  }

  void stop() {
    std::unique_lock<SpinningMutex> held(lock);
    if (active) reset(held);
  }

  void endAll() {
    {
      std::unique_lock<SpinningMutex> held(lock);
      reset(held);
      ending = 1;
    }
    workToDo.wakeAll();
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    std::lock_guard<SpinningMutex> held(lock);
    ending = 0;
  }
};

Windows windows;

}  // namespace

int takeWindow(uint64_t owner, int fd, int64_t length, int64_t position, ReadWindow& window) {
  return windows.take(owner, fd, length, position, window);
}

void giveBackWindow(std::string bytes) {
  std::lock_guard<SpinningMutex> held(windows.lock);
  if (windows.spares.size() < size_t(slotCount)) windows.spares.push_back(std::move(bytes));
}

void stopWindows() { windows.stop(); }

void setWindowLook(PieceLook look, std::shared_ptr<const void> text, uint64_t generation) {
  WindowLook last;
  std::lock_guard<SpinningMutex> held(windows.lock);
  last = std::move(windows.look);
  windows.look = WindowLook{look, std::move(text), generation};
}

void setReadWindows(int on) {
  windows.stop();
  windows.on = on ? 1 : 0;
}

void endWindows() { windows.endAll(); }
