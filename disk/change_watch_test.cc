#include "disk/change_watch.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/temp_drive.h"

namespace {

// A tree at R\T of the drive, its directories watched as a walk lists them.
struct WatchedTree {
  TempDrive drive;
  WatchMark top, deep, other;

  WatchedTree() {
    drive.write("R/T/A/DEEP/D.TXT", "d");
    drive.write("R/T/B/B.TXT", "b");
    drive.write("R/BESIDE/X.TXT", "x");
    startChangeWatch(drive.host("R/T"));
    top = watch("T");
    deep = watch("T/A/DEEP");
    other = watch("T/B");
  }
  ~WatchedTree() { endChangeWatch(); }

  std::string host(const std::string& relative) const { return drive.host("R/" + relative); }
  WatchMark watch(const std::string& relative) const {
    struct stat info;
    stat(host(relative).c_str(), &info);
    return watchBeforeReading(host(relative), info);
  }
  static int unchanged(const WatchMark& mark) { return unchangedSinceWatched(mark); }
};

// Where the host cannot tell changes here, nothing is trusted, and there is
// nothing to test.
bool watchable(const WatchedTree& t) { return t.unchanged(t.deep); }

std::string mountTable() {
  std::string table;
  if (FILE* mounts = fopen("/proc/self/mountinfo", "re")) {
    char block[4096];
    for (size_t got; (got = fread(block, 1, sizeof block, mounts)) > 0;) table.append(block, got);
    fclose(mounts);
  }
  return table;
}

// What `observe` saw in a try during which nothing was mounted or unmounted:
// other tests mount a file system now and then, and any mount ends the
// trust in every watch.
template <class Observe>
auto steadily(Observe observe) {
  for (int tries = 1;; ++tries) {
    const std::string before = mountTable();
    auto seen = observe();
    if (tries == 5 || mountTable() == before) return seen;
  }
}

// Renames the directory `from` of the drive to `to`, and makes the tree's
// directories again where they were.
void renameAndMakeAgain(const TempDrive& d, const std::string& from, const std::string& to) {
  rename(d.host(from).c_str(), d.host(to).c_str());
  d.makeDirectory("R/T/A/DEEP");
  d.makeDirectory("R/T/B");
}

struct ChangeCase {
  const char* change;
  std::function<void(const TempDrive&)> make;
  int deepUnchanged;  // T/A/DEEP
  int otherUnchanged; // T/B
};

}  // namespace

TEST(changeWatch, aListingStandsUntilTheHostTellsOfAChangeToItsDirectoryOrItsWay) {
  const std::vector<ChangeCase> cases = {
      {"nothing", [](const TempDrive&) {}, 1, 1},
      {"a file made in it", [](const TempDrive& d) { d.write("R/T/A/DEEP/NEW.TXT", "n"); }, 0, 1},
      {"a file removed from it", [](const TempDrive& d) { unlink(d.host("R/T/A/DEEP/D.TXT").c_str()); }, 0, 1},
      {"a file renamed in it",
       [](const TempDrive& d) { rename(d.host("R/T/A/DEEP/D.TXT").c_str(), d.host("R/T/A/DEEP/E.TXT").c_str()); }, 0, 1},
      {"a file written to", [](const TempDrive& d) { d.write("R/T/A/DEEP/D.TXT", "more"); }, 1, 1},
      {"a file made beside the tree", [](const TempDrive& d) { d.write("R/BESIDE/Y.TXT", "y"); }, 1, 1},
      {"the directory above it renamed, another made in its place",
       [](const TempDrive& d) { renameAndMakeAgain(d, "R/T/A", "R/T/Q"); }, 0, 0},
      {"the tree renamed, another made in its place",
       [](const TempDrive& d) { renameAndMakeAgain(d, "R/T", "R/OLD"); }, 0, 0},
      {"the directory above the tree renamed, another made in its place",
       [](const TempDrive& d) { renameAndMakeAgain(d, "R", "OLD"); }, 0, 0},
      {"a directory made above the tree", [](const TempDrive& d) { d.makeDirectory("R/ANOTHER"); }, 1, 1},
      // (A directory made may be on the way to another: nothing stands.)
      {"a directory made inside the other", [](const TempDrive& d) { d.makeDirectory("R/T/B/NEW"); }, 0, 0},
  };
  for (const ChangeCase& c : cases) {
    const auto [canWatch, deep, other] = steadily([&] {
      WatchedTree t;
      if (!watchable(t)) return std::tuple{false, 0, 0};
      c.make(t.drive);
      return std::tuple{true, t.unchanged(t.deep), t.unchanged(t.other)};
    });
    if (!canWatch) GTEST_SKIP() << "the host tells no changes of the temporary directory";
    EXPECT_EQ(deep, c.deepUnchanged) << c.change;
    EXPECT_EQ(other, c.otherUnchanged) << c.change;
  }
}

TEST(changeWatch, trustsNothingWhereAWayIsNotWatched) {
  {
    // A directory of the tree reached through a link, and one under it: the
    // rest of the tree stays watched.
    const auto [canWatch, link, underLink, deep] = steadily([] {
      WatchedTree t;
      if (!watchable(t)) return std::tuple{false, 0, 0, 0};
      t.drive.makeDirectory("R/ELSEWHERE/IN");
      EXPECT_EQ(symlink(t.host("ELSEWHERE").c_str(), t.host("T/LINK").c_str()), 0);
      return std::tuple{true, t.watch("T/LINK").watch, t.watch("T/LINK/IN").watch, t.unchanged(t.deep)};
    });
    if (!canWatch) GTEST_SKIP() << "the host tells no changes of the temporary directory";
    EXPECT_EQ(link, -1);
    EXPECT_EQ(underLink, -1);
    EXPECT_EQ(deep, 1);
  }
  {
    // Outside the tree: not watched, and the tree's watches still stand.
    const auto [beside, deep] = steadily([] {
      WatchedTree t;
      return std::pair{t.watch("BESIDE").watch, t.unchanged(t.deep)};
    });
    EXPECT_EQ(beside, -1);
    EXPECT_EQ(deep, 1);
  }
  {
    // Once the watch has ended, or another has started, a listing of it is
    // looked at again.
    const auto [ended, again, new_] = steadily([] {
      WatchedTree t;
      endChangeWatch();
      const int ended = t.unchanged(t.deep);
      startChangeWatch(t.host("T"));
      return std::tuple{ended, t.unchanged(t.deep), t.unchanged(t.watch("T/A/DEEP"))};
    });
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(new_, 1);
  }
}

TEST(changeWatch, aDirectoryAboveTheTreeMetAgainInsideItIsNotWatched) {
  // Through a bind mount, made before the watch starts (as root only).
  TempDrive drive;
  drive.write("R/T/A/A.TXT", "a");
  drive.makeDirectory("R/T/LOOP");
  if (mount(drive.host("R").c_str(), drive.host("R/T/LOOP").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no bind mount here";
  startChangeWatch(drive.host("R/T"));
  struct stat info;
  stat(drive.host("R/T/A").c_str(), &info);
  const WatchMark inside = watchBeforeReading(drive.host("R/T/A"), info);
  stat(drive.host("R/T/LOOP").c_str(), &info);
  const WatchMark loop = watchBeforeReading(drive.host("R/T/LOOP"), info);
  endChangeWatch();
  umount2(drive.host("R/T/LOOP").c_str(), MNT_DETACH);
  if (inside.watch < 0) GTEST_SKIP() << "the host tells no changes of the temporary directory";
  EXPECT_EQ(loop.watch, -1);
}

// Whether the host gives a thread a copy of one of the program's
// descriptors (a container may forbid it: the thread then watches nothing).
bool copiesDescriptors() {
  const int self = int(syscall(SYS_pidfd_open, getpid(), 0));
  if (self < 0) return false;
  const int copy = int(syscall(SYS_pidfd_getfd, self, 0, 0));
  close(self);
  if (copy < 0) return false;
  close(copy);
  return true;
}

TEST(changeWatch, aWatchAddedOnAThreadOfItsOwnDescriptorsIsTheProgramsOwn) {
  // A read-ahead thread may have a table of descriptors of its own, made
  // before the watch started: the program's number is not the queue there.
  if (!copiesDescriptors()) GTEST_SKIP() << "the host gives a thread no copy of a descriptor";
  struct Seen {
    bool canWatch = false;
    int watch = -1, before = -1, after = -1;
    int heldWhileWatching = -1, heldOnceEnded = -1, heldOnceLetGo = -1;
  };
  const Seen seen = steadily([] {
    Seen seen;
    std::promise<void> ownTable, started, changed, ended;
    WatchMark fromThread;
    std::unique_ptr<WatchedTree> t;
    std::thread lister([&] {
      unshare(CLONE_FILES);
      ownTable.set_value();
      started.get_future().wait();
      fromThread = t->watch("T/B");
      seen.heldWhileWatching = holdsEndedWatch();
      changed.set_value();
      ended.get_future().wait();
      // Its copy of the queue holds the watches until it lets it go.
      seen.heldOnceEnded = holdsEndedWatch();
      letGoOfEndedWatch();
      seen.heldOnceLetGo = holdsEndedWatch();
    });
    ownTable.get_future().wait();
    t = std::make_unique<WatchedTree>();
    seen.canWatch = watchable(*t);
    started.set_value();
    changed.get_future().wait();
    seen.watch = fromThread.watch;
    seen.before = t->unchanged(fromThread);
    t->drive.write("R/T/B/NEW.TXT", "n");
    seen.after = t->unchanged(fromThread);
    endChangeWatch();
    ended.set_value();
    lister.join();
    return seen;
  });
  if (!seen.canWatch) GTEST_SKIP() << "the host tells no changes of the temporary directory";
  EXPECT_GE(seen.watch, 0);
  EXPECT_EQ(seen.before, 1);
  EXPECT_EQ(seen.after, 0);
  EXPECT_EQ(seen.heldWhileWatching, 0);
  EXPECT_EQ(seen.heldOnceEnded, 1);
  EXPECT_EQ(seen.heldOnceLetGo, 0);
}
