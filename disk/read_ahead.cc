// The read-ahead: one component, whose queue of directories, window and
// threads are its own state. The program queues directories and files in
// its order and takes them in the same order; the threads work only on the
// queue: a directory is listed by its host path (and its listing made on
// the thread), and its files are opened, looked at and read in groups, each
// group one hand-over under the lock. They go at most a window ahead of the
// program, so a directory of 100,000 files costs no more memory than a
// thousand.
#include "disk/read_ahead.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "disk/attributes.h"
#include "disk/change_watch.h"
#include "disk/directory_listing.h"
#include "disk/dos_names.h"
#include "disk/host_directory.h"
#include "disk/read_windows.h"
#include "disk/spinning_lock.h"
#include "disk/thread_room.h"

namespace {

// How far ahead of the program the threads go.
constexpr size_t aheadDirectories = 256;
// Files read and not yet taken. Threads that share the program's
// descriptors hold one for each until its turn, so there the window takes
// at most a quarter of the descriptors the host allows (a directory of
// 100,000 files ran out of them under the usual limit of 1,024 with a
// window of 1,024). 256 are as quick as 1,024 were in a tree, where more
// made the program's thread slower.
constexpr size_t aheadFilesMost = 256;
// The files of the directory the program is in may go further ahead, by
// themselves: eleven threads in a directory of 100,000 files waited for
// room within 128 of them. (Threads with tables of their own hold no
// descriptor for them.)
constexpr size_t frontFilesMost = 1024;
constexpr size_t aheadBytes = 16 << 20;
// A file up to this size is read whole; a larger one is only opened.
constexpr off_t wholeFileBytes = 256 * 1024;
// Files handed over together.
constexpr size_t groupFiles = 16;
// A directory with no more matching files than this has them read with its
// listing, in the one piece of work (a tree has a few files a directory),
// as long as they stay within this many bytes.
constexpr size_t listedFilesMost = 32;
constexpr size_t listedBytes = 1 << 20;
// What the program is done with goes to the threads this many at a time.
constexpr size_t garbageBatch = 64;
// A thread at work wakes another while more work waits behind its own, but
// for bare listings (a walk's) only while more than this many wait for each
// thread awake: they are quick, and in a walk each thread was woken for one.
constexpr size_t listingsPerThread = 4;
constexpr size_t moreCounted = 8 * listingsPerThread + 1;
// How long the program waits for a file a thread is reading, or a listing
// a thread is making, before it makes it itself.
constexpr std::chrono::microseconds fileSpin{50};
constexpr std::chrono::microseconds listingSpin{200};

// The program's wait for a thread at work, as long as waiting pays: where
// most waits end with the work made by the program all the same (a host
// that holds the threads up, giving their processors to others), it waits
// a few microseconds only. Waiting 50 us for each file there made a
// directory of 100,000 files take 1.6 s, twice as long as with no thread;
// 5 us, 0.45 s.
class WaitBudget {
 public:
  explicit WaitBudget(std::chrono::microseconds most) : most_(most) {}
  std::chrono::microseconds now() const { return failed_ > 32 ? std::chrono::microseconds(5) : most_; }
  void note(bool ready) { failed_ = ready ? std::max(0, failed_ - 1) : std::min(256, failed_ + 8); }

 private:
  std::chrono::microseconds most_;
  int failed_ = 0;  // weighs the recent waits in vain against those that paid
};
// How long a thread with nothing to do looks out for more before it sleeps,
// and how many do so at once.
constexpr std::chrono::microseconds idleSpin{100};
constexpr int idleSpinnersMost = 2;
// Directories the program queues go under the lock with its next taking of
// it, or this many at a time.
constexpr size_t pendingMost = 8;

enum class State : unsigned char { queued, working, done, taken };

// A directory may hold 100,000 files: an item stays small until it is read.
// The state of a file: the threads set it under the lock, and the program
// may read it without: a file a thread is done with is the program's to
// take, with no lock taken for it (a lock for each of 100,000 files, with
// the threads at their own work, spun on it a tenth of the time).
class FileState {
 public:
  FileState(State s = State::queued) : value_(s) {}
  FileState(FileState&& other) noexcept : value_(other.value_.load(std::memory_order_relaxed)) {}
  FileState& operator=(FileState&& other) noexcept {
    value_.store(other.value_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
  FileState& operator=(State s) {
    value_.store(s, std::memory_order_release);
    return *this;
  }
  operator State() const { return value_.load(std::memory_order_acquire); }

 private:
  std::atomic<State> value_;
};

// The names of a directory's files are kept apart from their states: the
// threads write the states, and the program read the name beside each one
// it took from a line a thread had just written, a twentieth of its time in a
// directory of 100,000 files.
struct FileItem {
  FileState state = State::queued;
  std::unique_ptr<AheadFile> file;
};

struct Group {
  size_t first = 0;
  size_t count = 0;
  State state = State::queued;
};

struct Directory {
  std::string host;
  std::string pattern;
  int dropped = 0;
  // Queued when the threads list it; read by the program without the lock
  // while it waits for it.
  std::atomic<State> listing{State::done};
  int hasListing = 0;           // 0 for the files of a directory the program listed itself
  int subdirectoryAttributes = 0;  // the listing asks each directory in it for its attributes
  int listError = 0;
  std::shared_ptr<DirectoryListing> listed;  // until the program takes it
  std::shared_ptr<const DirectoryListing> given;  // the program's listing of it, whose files are read
  // The directory the program listed, its files opened in it as the
  // program's own search opens them: by a name of one part, not by a path.
  int fd = -1;
  Directory() = default;
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory() {
    if (fd >= 0) close(fd);
  }
  std::vector<FileItem> files;
  std::vector<std::string> names;  // of `files`, each at its index
  size_t nextTaken = 0;  // where the program's next file most likely stands
  std::unordered_map<std::string, size_t> byName;  // made only if the program leaves the order
  std::vector<Group> groups;
  size_t nextGroup = 0;
  size_t groupsLeft = 0;
  // Its files read and not yet taken, and those being read.
  std::atomic<size_t> held{0};
  std::atomic<size_t> heldBytes{0};
  size_t coming = 0;  // under the lock
  // 1 once no thread will touch its files again: the program then takes
  // them without the lock.
  std::atomic<int> settled{0};
};

// Wake-ups decided under the lock and made once it is let go: a system
// call made while holding the lock held up every thread that wanted it.
struct Wakes {
  int program = 0;
  int thread = 0;  // one sleeping thread; it wakes the next if there is more
  int groupThread = 0;  // one sleeping thread of those that only read groups of files
};

// What the program is done with: closed and freed on a thread, in batches.
// The directories passed, their listings and the files read were a tenth of
// the program's own work in a tree search, most of it memory that a thread
// allocated and the program then freed.
struct Garbage {
  std::vector<int> fds;
  std::vector<std::shared_ptr<void>> objects;
  std::vector<std::unique_ptr<AheadFile>> files;
  std::vector<std::string> bytes;
  std::vector<std::vector<FileItem>> fileLists;  // of passed directories
  std::vector<std::vector<std::string>> nameLists;
  std::vector<std::vector<Group>> groupLists;

  size_t size() const {
    return fds.size() + objects.size() + files.size() + bytes.size() + fileLists.size() + nameLists.size() +
           groupLists.size();
  }
  // `other` keeps its room for the next batch.
  void takeFrom(Garbage& other) {
    fds.insert(fds.end(), other.fds.begin(), other.fds.end());
    for (auto& object : other.objects) objects.push_back(std::move(object));
    for (auto& file : other.files) files.push_back(std::move(file));
    for (auto& block : other.bytes) bytes.push_back(std::move(block));
    for (auto& list : other.fileLists) fileLists.push_back(std::move(list));
    for (auto& list : other.nameLists) nameLists.push_back(std::move(list));
    for (auto& list : other.groupLists) groupLists.push_back(std::move(list));
    other.fds.clear();
    other.objects.clear();
    other.files.clear();
    other.bytes.clear();
    other.fileLists.clear();
    other.nameLists.clear();
    other.groupLists.clear();
  }
  // The vectors keep their room: batches go round between the program and
  // the threads, and growing the vectors again for each cost the program
  // more than the frees they carry.
  void dispose() {
    for (int fd : fds) close(fd);
    fds.clear();
    objects.clear();
    files.clear();
    bytes.clear();
    fileLists.clear();
    nameLists.clear();
    groupLists.clear();
  }
};

// The files the program has open for writing, by device and inode: read by
// the threads without the lock, changed by the program (seldom: the copy
// file opened and closed) before it queues anything they would read.
constexpr int outputFilesMost = 16;
std::atomic<uint64_t> outputDevices[outputFilesMost];
std::atomic<uint64_t> outputInodes[outputFilesMost];

int isOutputFile(const struct stat& info) {
  for (int i = 0; i < outputFilesMost; ++i)
    if (outputInodes[i].load(std::memory_order_acquire) == uint64_t(info.st_ino) && info.st_ino != 0 &&
        outputDevices[i].load(std::memory_order_acquire) == uint64_t(info.st_dev))
      return 1;
  return 0;
}

// Whether this thread has a descriptor table of its own.
thread_local int ownDescriptors = 0;

// A file read by a thread with descriptors of its own comes without one:
// whole, its bytes stand for it; otherwise the program opens it at its turn
// as if no thread had (a large file, one the program writes, one that is no
// regular file or could not be read).
void withoutDescriptor(AheadFile& file) {
  if (file.fd < 0) return;
  close(file.fd);
  file.fd = -1;
  if (file.looked && file.whole && !file.ownOutput && S_ISREG(file.info.st_mode))
    file.resident = 1;
  else
    file = AheadFile{};
}

AheadFile readWholeFile(const std::string& directory, const std::string& name, int opened);

// Opens and reads one file, as the program's own open would; without its
// descriptor on a thread with a table of its own.
AheadFile readFile(const std::string& directory, const std::string& name, int opened = -1) {
  AheadFile file = readWholeFile(directory, name, opened);
  if (ownDescriptors) withoutDescriptor(file);
  return file;
}

// Opens and reads one file, as the program's own open would. Its look at
// the file stands for the file at its turn: a file that another program
// changes after this is searched as it was read, as any searcher reads a
// file once. One that this program writes is only opened.
// The file `name` of the host directory `directory` is opened in
// `opened`, that directory's descriptor, when it is open (a name costs the
// host one step there, where a whole path costs one a directory on its
// way), else by its whole path.
AheadFile readWholeFile(const std::string& directory, const std::string& name, int opened) {
  AheadFile file;
  constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  file.fd = opened >= 0 ? openat(opened, name.c_str(), flags) : open(hostPathIn(directory, name).c_str(), flags);
  if (file.fd < 0) return file;
  if (fstat(file.fd, &file.info) != 0) {
    close(file.fd);
    file.fd = -1;
    return file;
  }
  file.looked = 1;
  file.stored = storedAttributesOf(file.fd);
  file.ownOutput = isOutputFile(file.info);
  if (file.ownOutput || !S_ISREG(file.info.st_mode) || file.info.st_size > wholeFileBytes) return file;
  file.bytes.resize(size_t(file.info.st_size));
  size_t got = 0;
  while (got < file.bytes.size()) {
    ssize_t n = pread(file.fd, file.bytes.data() + got, file.bytes.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  file.bytes.resize(got);
  file.whole = got == size_t(file.info.st_size);
  // A file the host gives no length that a read finds bytes in (the
  // pseudo-files of /proc) is measured by the program's open, at its turn.
  char first;
  if (got == 0 && file.whole && pread(file.fd, &first, 1, 0) != 0) file.whole = 0;
  return file;
}

// The files of a directory, made ready without the lock: the first of
// them read already, the rest queued in groups.
struct FileSet {
  std::vector<FileItem> files;
  std::vector<std::string> names;
  std::vector<Group> groups;
  size_t readFiles = 0, readBytes = 0;
};

FileSet fileSet(std::vector<std::string> names, std::vector<AheadFile> read = {}) {
  FileSet set;
  set.files.resize(names.size());
  set.names = std::move(names);
  for (size_t i = 0; i < set.files.size(); ++i) {
    if (i < read.size()) {
      set.readFiles += 1;
      set.readBytes += read[i].bytes.size();
      set.files[i].file = std::make_unique<AheadFile>(std::move(read[i]));
      set.files[i].state = State::done;
    }
  }
  for (size_t first = read.size(); first < set.files.size(); first += groupFiles)
    set.groups.push_back(Group{first, std::min(groupFiles, set.files.size() - first), State::queued});
  return set;
}

// The program takes the files in the order it queued them.
FileItem* findItem(Directory& d, const std::string& name) {
  size_t at = d.nextTaken;
  if (at >= d.names.size() || d.names[at] != name) {
    if (d.byName.empty())
      for (size_t i = 0; i < d.names.size(); ++i) d.byName.emplace(d.names[i], i);
    auto found = d.byName.find(name);
    if (found == d.byName.end()) return nullptr;
    at = found->second;
  }
  d.nextTaken = at + 1;
  // The files after it were written by the threads: their lines are asked
  // for now, before the program comes to them.
  if (at + 2 < d.files.size()) __builtin_prefetch(&d.files[at + 2]);
  return &d.files[at];
}

// The look a thread makes in the files it reads whole.
struct Look {
  PieceLook look = nullptr;
  std::shared_ptr<const void> text;
  uint64_t generation = 0;
};

// The entries of the walk's listings waiting to have their files looked
// at, at most: a listing is held until then, and a walk lists directories
// faster than their files are looked at.
constexpr size_t toLookAtEntriesMost = 64 * 1024;
constexpr size_t lookAtBatch = 16;

// Where the looks are queued (a test turns either off, so that the looks
// are made later, as the search comes near their directories or at their
// turns).
std::atomic<int> walkQueuesLooks{1};
int searchQueuesLooks = 1;

// The files looked at so far in a walk, and those found clean: where most
// hold the text, the search reads them again, and the look is left off.
std::atomic<size_t> walkedFilesLooked{0};
std::atomic<size_t> walkedFilesClean{0};

int walkedFilesWorthALook() {
  const size_t looked = walkedFilesLooked.load(std::memory_order_relaxed);
  return looked < 1024 || 2 * walkedFilesClean.load(std::memory_order_relaxed) >= looked;
}

bool anyFileMatches(const DirectoryListing& l, const std::string& pattern) {
  const NamePattern matched = namePatternOf(pattern);
  return std::any_of(l.entries.begin(), l.entries.end(),
                     [&](const DirectoryListing::Entry& entry) { return isMatchingFile(l, entry, matched); });
}

// Looks at the small regular files of `l`, a walk's listing, whose DOS
// names match its `cleanPattern`, each read whole into a buffer of the
// thread's, and keeps for each that the look finds clean its length, its
// stored attributes and its identity: the search takes those at the file's
// turn, with no file read ahead or opened. A file that holds the text, a
// large one, or one this program writes is left to the search. Only a
// directory that stands as listed is looked at, and only by the first
// that comes to it. `listed` is the directory open as it was just listed
// (-1: it is opened here, and looked at first).
void lookAtListedFiles(DirectoryListing& l, const Look& look, int listed = -1) {
  int queued = 4;
  if (!l.looked.compare_exchange_strong(queued, 1)) return;
  const NamePattern matched = namePatternOf(l.cleanPattern);
  const int directory = listed >= 0 ? listed : open(l.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (listed < 0 && (directory < 0 || fstat(directory, &info) != 0 || !listingStands(l, l.directory, info))) {
    if (directory >= 0) close(directory);
    l.looked.store(2, std::memory_order_release);
    return;
  }
  thread_local std::string bytes;
  thread_local std::vector<int64_t> pieces;
  std::string name;
  size_t matching = 0, clean = 0;
  for (size_t i = 0; i < l.entries.size(); ++i) {
    const DirectoryListing::Entry& entry = l.entries[i];
    if (!isMatchingFile(l, entry, matched)) continue;
    ++matching;
    name.assign(l.names[entry.host]);
    const int fd = openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat file;
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_size <= 0 || file.st_size > wholeFileBytes ||
        isOutputFile(file)) {
      close(fd);
      continue;
    }
    const int stored = storedAttributesOf(fd);
    bytes.resize(size_t(file.st_size));
    ssize_t got;
    do got = pread(fd, bytes.data(), bytes.size(), 0);
    while (got < 0 && errno == EINTR);
    close(fd);
    if (got != file.st_size) continue;
    pieces.clear();
    look.look(look.text.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bytes.size(), 0,
              pieces);
    if (!pieces.empty()) continue;
    if (l.cleanFiles.empty()) l.cleanFiles.resize(l.entries.size());
    l.cleanFiles[i] = {int64_t(file.st_size), stored, file.st_dev, file.st_ino};
    ++clean;
  }
  if (listed < 0) close(directory);
  walkedFilesLooked.fetch_add(matching, std::memory_order_relaxed);
  walkedFilesClean.fetch_add(clean, std::memory_order_relaxed);
  l.cleanLook = look.generation;
  l.everyFileClean = clean == matching;
  l.looked.store(2, std::memory_order_release);
}

void lookInto(const Look& look, AheadFile& file) {
  if (!look.look || !file.whole || file.ownOutput) return;
  look.look(look.text.get(), reinterpret_cast<const unsigned char*>(file.bytes.data()), file.bytes.size(),
            file.bytes.size(), 0, file.pieces);
  file.scanned = look.generation;
}

// The next piece of work, under the lock: a listing, or a group of files,
// the earliest first, within the window.
struct Work {
  std::shared_ptr<Directory> directory;
  Group* group = nullptr;
  size_t more = 0;  // pieces of work waiting right behind it (counted up to a few)
  size_t perThread = 0;  // how many of them a thread awake takes up in good time
  int front = 0;  // for the directory the program is in
  size_t coming = 0;  // the files of the group it reads
};

int fullyDispatched(const Directory& d) {
  return d.listing != State::queued && d.nextGroup == d.groups.size();
}

// The processors this process may run on: those of its affinity (taskset,
// a cpuset), and no more than a CPU quota of its cgroup allows. The
// machine's count alone put four spinning threads on one processor under
// taskset, and the tree search took half again as long.
unsigned processorsToRunOn() {
  unsigned count = std::thread::hardware_concurrency();
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) count = unsigned(CPU_COUNT(&set));
  if (FILE* quota = fopen("/sys/fs/cgroup/cpu.max", "re")) {
    char limit[32];
    long period = 0;
    if (fscanf(quota, "%31s %ld", limit, &period) == 2 && strcmp(limit, "max") != 0 && period > 0) {
      const long allowed = (atol(limit) + period - 1) / period;
      if (allowed >= 1 && unsigned(allowed) < count) count = unsigned(allowed);
    }
    fclose(quota);
  }
  return count;
}

// Up to eleven, of which up to eight list directories: on a tree, where
// they list and sort the directories as well as read the files, six or
// eight keep ahead of the program, four do not, and more were slower; in a
// directory of 100,000 files eight did not keep up with the program, and
// eleven took an eighth less time (measured with 4 to 14).
constexpr int listingThreadsMost = 8;
int threadsTheHostAllows() {
  static const int count = [] {
    unsigned cores = processorsToRunOn();
    return cores <= 1 ? 0 : int(std::min(cores - 1, 11u));
  }();
  return count;
}

// Makes the process's descriptor table as large as the window will need
// while the program is its only thread. The host grows the table as more
// descriptors are open, and grows a table that threads share only after a
// grace period in which every thread that opens a file waits: 12 to 25 ms
// each time, several times as the window first fills.
void growDescriptorTable(size_t allowed) {
  const int wanted = int(std::min<size_t>(allowed, 1024) - 1);
  const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe < 0) return;
  const int high = fcntl(probe, F_DUPFD_CLOEXEC, wanted);
  if (high >= 0) close(high);
  close(probe);
}

// The read-ahead's whole state, and the procedures that work on it. Each
// part says who may change it: the lock's holder, the program's thread, or
// anyone through an atomic.
struct ReadAhead {
  // --- The threads, and the window they work in: set by the program while
  // none of them runs.
  int threadsAsked = -1;  // TXTFIND_THREADS, or a test; -1: as the host allows
  std::vector<std::thread> workers;
  // Within the descriptors the host allows.
  size_t aheadFiles = aheadFilesMost;
  // The room of the directory the program is in; lowered to half the window
  // by a thread that has to share the program's descriptors.
  std::atomic<size_t> frontFiles{aheadFilesMost / 2};
  size_t listedFiles = listedFilesMost;

  // --- Under the lock. It is held for a few hundred nanoseconds at a time,
  // by the program once a directory or a batch and by each thread once a
  // piece of work.
  SpinningMutex lock;
  Condition workToDo;
  Condition groupWorkToDo;  // for the threads that only read groups of files
  Condition workDone;
  std::deque<std::shared_ptr<Directory>> directories;  // in the program's order
  // The same directories by host path: looking one up is done for every list
  // entry and every file, over a window of 256.
  std::unordered_map<std::string, std::shared_ptr<Directory>> byHost;
  // Directories at the front whose work is all given out: the threads look
  // past them. A listing under way counts as given out until it brings
  // groups of files: a thread that looked through the whole window, under
  // the lock, for each piece of work held up the others once they caught up
  // with the program.
  size_t dispatched = 0;
  size_t filesComing = 0;  // in groups being read
  int ending = 0;
  Garbage garbage;
  int programWaits = 0;  // the program waits for a thread's work
  // Threads are to have descriptor tables of their own where the host
  // allows it. The program's descriptors mean nothing there, so none goes
  // to any thread then: it closes its own, and the threads open a large
  // directory themselves (set while no thread runs).
  // (ThreadSanitizer knows one table a process: it would take the threads'
  // descriptors for the program's.)
#if defined(__SANITIZE_THREAD__)
  static constexpr int ownTablesByDefault = 0;
#else
  static constexpr int ownTablesByDefault = 1;
#endif
  int ownTablesAsked = ownTablesByDefault;
  std::atomic<const FileItem*> programWants{nullptr};  // a file being read that the program waits for
  // The walk's listings whose files are to be looked at, and the pattern
  // of those files ("" for none); under the lock.
  std::deque<std::shared_ptr<DirectoryListing>> toLookAt;
  // Those the program comes to next, in its order: looked at first.
  std::deque<std::shared_ptr<DirectoryListing>> toLookAtFirst;
  std::vector<std::shared_ptr<DirectoryListing>> looksPending;  // the program's, not yet under the lock
  size_t toLookAtEntries = 0;  // their entries: they are held until looked at
  std::string walkedFilesPattern;
  Look look;             // what the threads look for in the files they read
  std::atomic<int> sleeping{0};  // threads asleep (changed under the lock)
  std::atomic<int> groupSleeping{0};  // of those that only read groups
  // Changed whenever there may be more for the threads to do: a thread
  // that looks out for work watches it, not the lock.
  std::atomic<unsigned> workGeneration{0};
  std::atomic<int> idleSpinners{0};
  size_t unlisted = 0;   // directories queued since the threads were last woken

  // --- Changed under the lock by the threads, and by the program without it
  // as it takes the files of a settled directory.
  std::atomic<size_t> filesHeld{0};
  std::atomic<size_t> bytesHeld{0};
  std::atomic<int> threadsWait{0};  // threads sleep for want of room in the window

  // --- What the program has handed over to be freed, under a lock of its
  // own: a batch every 32 files of a directory, and the program waited on
  // the threads' lock for a twentieth of its time to hand them over.
  SpinningMutex handedLock;
  Garbage handed;
  std::atomic<size_t> handedCount{0};

  // --- The program's thread's own: the directory it takes its files from,
  // and what it is done with, not yet handed over.
  std::shared_ptr<Directory> current;
  Garbage gathered;
  // Directories it has queued, not yet under the lock: the program takes the
  // lock for nearly every directory it reaches, and they go in with that
  // (in a walk it waited on the lock for a tenth of its time, taking it
  // once to queue each directory and once to take it).
  std::vector<std::shared_ptr<Directory>> pending;
  // Files it has taken whose room in the window is not yet given back: four
  // atomic changes for each file, on lines the threads share, were a
  // twentieth of its time in a directory of 100,000 files. They are given
  // back every 16 files, and before anything that weighs the room.
  std::shared_ptr<Directory> takenFrom;
  size_t takenFiles = 0, takenBytes = 0;
  // The last bare listing taken without the lock: the directories up to it
  // are passed with the program's next taking of the lock. In a walk the
  // program waited for the lock, which the threads take twice a listing,
  // for a sixth of its time, taking it once for each listing.
  std::shared_ptr<Directory> takenUnlocked;
  WaitBudget fileWait{fileSpin};
  WaitBudget listingWait{listingSpin};
  WaitBudget lookWait{listingSpin};

  // Each thread's wake-ups to make once it lets go of the lock.
  static thread_local Wakes wakes;

  // The threads, stopped at the latest when the program's statics go (a
  // test that lists directories without a whole run leaves them running).
  ~ReadAhead() { end(); }

  // What the program asks for, in its order.
  int workerCount() const;  // the threads that list directories (and read files)
  int allThreads() const;
  int groupThreadCount() const { return allThreads() - workerCount(); }
  void queueDirectory(const std::string& hostDirectory, const std::string& namePattern, int subdirectoryAttributes,
                      std::shared_ptr<const DirectoryListing> given = nullptr);
  void queueFiles(const std::string& hostDirectory, std::vector<std::string> hostNames, int directoryFd);
  int queued(const std::string& hostDirectory);
  void queueLook(std::shared_ptr<const DirectoryListing> listing);
  void queuePendingLooks();
  void wakeForLooks();
  void settleLook(DirectoryListing& l);
  // What it takes, ready.
  std::shared_ptr<DirectoryListing> takeListing(const std::string& hostDirectory);
  int takeFile(const std::string& hostDirectory, const std::string& hostName, std::unique_ptr<AheadFile>& file);
  int waitFor(const std::string& hostDirectory, const std::string& hostName);
  // What it gives back.
  void closeLater(int fd);
  void wakeAll();
  void freeLater(std::string bytes);
  void freeLater(std::shared_ptr<void> object);
  void freeLater(std::unique_ptr<AheadFile> file);
  void stop();
  void end();
  void setThreads(int count);
  void setLook(Look next);

 private:
  // Made before the lock is taken, so that its wake-ups follow the lock's
  // release.
  struct WakeAfter {
    ReadAhead& readAhead;
    ~WakeAfter() { readAhead.wakeNow(); }
  };
  void wakeNow();
  void moreWork() { workGeneration.fetch_add(1, std::memory_order_relaxed); }
  // The program seldom wakes a thread while one is at work: that one wakes
  // the others as it finds more work (a wake-up is a system call, and the
  // program's own wake-ups were a sixth of its time with twelve threads).
  int allAsleep() const {
    const int asleep = sleeping.load(std::memory_order_relaxed);
    return asleep > 0 && asleep == workerCount();
  }
  void startWorkers();
  void workLoop(int groupsOnly);
  int nextWork(Work& work, int groupsOnly);
  void doWork(std::unique_lock<SpinningMutex>& held, Work work);
  void listHere(std::unique_lock<SpinningMutex>& held, const std::shared_ptr<Directory>& d, int front);
  int windowRoom(const Directory& d, int front) const;
  void hold(Directory& d, size_t files, size_t bytes);
  void letGo(Directory& d, size_t bytes);
  void setFiles(Directory& d, FileSet&& set);
  void release(Directory& d, FileItem& item, int now);
  void drop(Directory& d, int now);
  std::shared_ptr<Directory> find(const std::string& host) const;
  void retire(std::shared_ptr<Directory>& d);
  std::shared_ptr<Directory> reach(std::shared_ptr<Directory> found);
  void dropAll();
  void handOverGarbage();
  void queuePending();
  void countTaken();
  void catchUp();
  void passTakenUnlocked();
  std::shared_ptr<DirectoryListing> takeListedUnlocked(const std::string& hostDirectory);
  void handOver(const std::shared_ptr<Directory>& d, FileItem& item, std::unique_ptr<AheadFile>& file);
  void wakeForRoom();
};

thread_local Wakes ReadAhead::wakes;

void ReadAhead::wakeNow() {
  if (wakes.program) workDone.wakeOne();
  if (wakes.thread) workToDo.wakeOne();
  if (wakes.groupThread) groupWorkToDo.wakeOne();
  wakes = Wakes{};
}

int ReadAhead::allThreads() const { return threadsAsked >= 0 ? threadsAsked : threadsTheHostAllows(); }

int ReadAhead::workerCount() const { return std::min(allThreads(), listingThreadsMost); }

// Files of `d` read, and one of them taken or dropped: counted in the
// window and in the directory's own share of it.
void ReadAhead::hold(Directory& d, size_t files, size_t bytes) {
  filesHeld += files;
  bytesHeld += bytes;
  d.held += files;
  d.heldBytes += bytes;
}

void ReadAhead::letGo(Directory& d, size_t bytes) {
  filesHeld -= 1;
  bytesHeld -= bytes;
  d.held -= 1;
  d.heldBytes -= bytes;
}

// Gives `d` the files `set`, under the lock.
void ReadAhead::setFiles(Directory& d, FileSet&& set) {
  d.files = std::move(set.files);
  d.names = std::move(set.names);
  d.groups = std::move(set.groups);
  d.byName.clear();
  d.nextTaken = 0;
  d.nextGroup = 0;
  hold(d, set.readFiles, set.readBytes);
  d.groupsLeft = d.groups.size();
  if (d.groupsLeft == 0) d.settled.store(1, std::memory_order_release);
}

// With `now` 0 the descriptor is closed, and the file freed, by a thread
// with the next batch.
void ReadAhead::release(Directory& d, FileItem& item, int now) {
  if (item.state != State::done) return;
  letGo(d, item.file->bytes.size());
  if (now) {
    if (item.file->fd >= 0) close(item.file->fd);
    item.file.reset();
  } else {
    // (Made by a thread: freed by one.)
    if (item.file->fd >= 0) garbage.fds.push_back(item.file->fd);
    garbage.files.push_back(std::move(item.file));
  }
  item.state = State::taken;
}

void ReadAhead::drop(Directory& d, int now) {
  d.dropped = 1;
  for (FileItem& item : d.files) release(d, item, now);
}

// Whether the window has room for more files of `d`, under the lock. The
// directory the program is in has room as long as its own files fill less
// than half of it: files read for the 200 directories after one of 18,000
// files had filled the window, and the program read all of that one's
// files itself.
int ReadAhead::windowRoom(const Directory& d, int front) const {
  if (filesHeld + filesComing < aheadFiles && bytesHeld < aheadBytes) return 1;
  return front && d.held + d.coming < frontFiles && d.heldBytes < aheadBytes / 2;
}

int ReadAhead::nextWork(Work& work, int groupsOnly) {
  while (dispatched < directories.size() && fullyDispatched(*directories[dispatched])) ++dispatched;
  for (size_t at = dispatched; at < directories.size() && at < aheadDirectories; ++at) {
    const std::shared_ptr<Directory>& d = directories[at];
    if (d->listing == State::queued) {
      if (groupsOnly) continue;
      d->listing = State::working;
      work = Work{d, nullptr};
      work.front = at == 0;
      // A bare listing (a walk's) is quick; a directory's files are not.
      if (d->pattern.empty()) work.perThread = listingsPerThread;
      const size_t last = std::min({directories.size(), aheadDirectories, at + 1 + moreCounted});
      for (size_t next = at + 1; next < last && directories[next]->listing == State::queued; ++next) ++work.more;
      return 1;
    }
    if (d->listing != State::done) continue;
    while (d->nextGroup < d->groups.size() && d->groups[d->nextGroup].state != State::queued) ++d->nextGroup;
    if (d->nextGroup == d->groups.size()) continue;
    if (!windowRoom(*d, at == 0)) {
      threadsWait = 1;
      return 0;
    }
    Group& group = d->groups[d->nextGroup++];
    group.state = State::working;
    size_t coming = 0;
    for (size_t i = group.first; i < group.first + group.count; ++i)
      if (d->files[i].state == State::queued) {
        d->files[i].state = State::working;
        ++coming;
      }
    // Counted from now: eight threads each took a group before any came
    // back, and read eight groups past the window.
    filesComing += coming;
    d->coming += coming;
    work = Work{d, &group};
    work.coming = coming;
    work.more = d->groups.size() - d->nextGroup;
    return 1;
  }
  return 0;
}

// Does one piece of work, without the lock, and hands it over.
void ReadAhead::doWork(std::unique_lock<SpinningMutex>& held, Work work) {
  Directory& d = *work.directory;
  // What a record was made with does not change, and its names do not
  // change once listed: they are read without the lock, which the program
  // waits for.
  const std::string& host = d.host;
  if (!work.group) {
    const std::string& pattern = d.pattern;
    const int subdirectoryAttributes = d.subdirectoryAttributes;
    const int room = windowRoom(d, work.front);
    // (Its names do not change, and the program changes only what it
    // learns of their attributes.)
    const DirectoryListing* given = d.given.get();
    const Look looking = look;
    const int lookAtFiles = subdirectoryAttributes && looking.look && !walkedFilesPattern.empty();
    const std::string walkedPattern = lookAtFiles ? walkedFilesPattern : std::string();
    held.unlock();
    wakeNow();
    struct stat info{};
    std::vector<HostEntry> entries;
    std::vector<std::string> files;
    int error = 0;
    int listed = 1;
    int opened = -1;  // the directory, for its files to be opened in
    std::shared_ptr<DirectoryListing> made;
    if (given) {
      files = matchingFiles(*given, pattern);
      if (room && !files.empty() && files.size() <= listedFiles)
        opened = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
      WatchMark watched;
      listed = listHostDirectory(host, subdirectoryAttributes, info, entries, error, &opened, &watched);
      // The sorting and naming is done here too: it was a third of the
      // program's own work in a search of a tree. The files are read in the
      // order the program's search returns them.
      if (listed) {
        made = makeDirectoryListing(host, info, entries, pattern, files);
        made->watched = watched;
      }
    }
    std::vector<AheadFile> read;
    size_t readBytes = 0;
    if (room && files.size() <= listedFiles)
      for (size_t i = 0; i < files.size() && readBytes < listedBytes; ++i) {
        read.push_back(readFile(host, files[i], opened));
        lookInto(looking, read.back());
        readBytes += read.back().bytes.size();
      }
    if (opened >= 0) close(opened);
    FileSet set = fileSet(std::move(files), std::move(read));
    // (Looked at only for a file that matches the walk's name pattern: for
    // a search that matches no file, the looks held the walk up.)
    const bool hasMatchingFile = made && lookAtFiles && anyFileMatches(*made, walkedPattern);
    held.lock();
    // Its files are looked at once no listing waits (a walk waits for
    // listings, not for files). Each listing with a file that matches is
    // marked for its look; one that the queue has no room for is looked at
    // once the search queues it, as it comes near it.
    // (The walk may have ended since: its pattern is gone.)
    if (hasMatchingFile && !walkedFilesPattern.empty() && walkedFilesWorthALook()) {
      made->cleanPattern = walkedFilesPattern;
      made->looked.store(4, std::memory_order_release);
    }
    if (made && made->looked.load(std::memory_order_relaxed) == 4 && walkQueuesLooks.load(std::memory_order_relaxed) &&
        toLookAtEntries + made->entries.size() <= toLookAtEntriesMost) {
      toLookAtEntries += made->entries.size();
      toLookAt.push_back(made);
      // A thread asleep is woken for a few at a time: a wake-up for each
      // listing held up the thread that listed it, and the walk with it.
      if (toLookAt.size() % lookAtBatch == 0 && groupSleeping.load(std::memory_order_relaxed)) wakes.groupThread = 1;
    }
    d.listed = std::move(made);
    d.listError = listed ? 0 : (error ? error : EIO);
    if (d.dropped) {
      for (FileItem& item : set.files)
        if (item.file) {
          if (item.file->fd >= 0) garbage.fds.push_back(item.file->fd);
          garbage.files.push_back(std::move(item.file));
        }
      setFiles(d, FileSet{});
    } else {
      setFiles(d, std::move(set));
    }
    d.listing = State::done;
    if (!d.groups.empty()) {
      dispatched = 0;
      moreWork();
    }
    wakes.program |= programWaits;
    wakes.thread |= d.groups.size() > 1 && sleeping;
    return;
  }
  std::vector<size_t> indexes;
  for (size_t i = work.group->first; i < work.group->first + work.group->count; ++i)
    if (d.files[i].state == State::working) indexes.push_back(i);
  const Look looking = look;
  held.unlock();
  wakeNow();
  std::vector<std::unique_ptr<AheadFile>> read;
  read.reserve(indexes.size());
  size_t handedOver = 0;  // of `read`
  size_t comingLeft = work.coming;
  // Hands over what has been read of the group, under the lock.
  auto handOverRead = [&] {
    const size_t counted = std::min(comingLeft, read.size() - handedOver);
    filesComing -= counted;
    d.coming -= counted;
    comingLeft -= counted;
    for (; handedOver < read.size(); ++handedOver) {
      std::unique_ptr<AheadFile>& file = read[handedOver];
      FileItem& item = d.files[indexes[handedOver]];
      if (d.dropped || item.state != State::working) {
        if (file->fd >= 0) garbage.fds.push_back(file->fd);
        garbage.files.push_back(std::move(file));
        continue;
      }
      hold(d, 1, file->bytes.size());
      item.file = std::move(file);
      item.state = State::done;
    }
  };
  // The program's directory, or one opened here for the group: each file is
  // opened by a name of one part.
  const int in = d.fd >= 0 ? d.fd : open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t index : indexes) {
    read.push_back(std::make_unique<AheadFile>(readFile(host, d.names[index], in)));
    lookInto(looking, *read.back());
    // The program has caught up and waits for a file of a group: what is
    // read goes over at once, and it waits for one file, not sixteen.
    const auto wanted = reinterpret_cast<uintptr_t>(programWants.load(std::memory_order_relaxed));
    if (read.size() < indexes.size() && wanted >= reinterpret_cast<uintptr_t>(&d.files[indexes[handedOver]]) &&
        wanted <= reinterpret_cast<uintptr_t>(&d.files[indexes[read.size() - 1]])) {
      held.lock();
      handOverRead();
      wakes.program |= programWaits;
      held.unlock();
      wakeNow();
    }
  }
  if (in >= 0 && in != d.fd) close(in);
  held.lock();
  handOverRead();
  filesComing -= comingLeft;
  d.coming -= comingLeft;
  work.group->state = State::done;
  if (--d.groupsLeft == 0) d.settled.store(1, std::memory_order_release);
  wakes.program |= programWaits;
}

void ReadAhead::workLoop(int groupsOnly) {
  // Named, so that a profile or ps tells them from the program's own thread.
  pthread_setname_np(pthread_self(), "txtfind-ahead");
  // A table of descriptors of its own: eight threads opening and closing
  // files in the program's one table waited on its lock for a tenth of
  // their time, and twice as long in all with fourteen threads. Of the
  // program's descriptors only the standard three stay open here (where a
  // report of the host's or a sanitizer's goes), so that a file the
  // program closes is closed, its lock let go.
  ownDescriptors = ownTablesAsked && close_range(3, ~0u, CLOSE_RANGE_UNSHARE) == 0;
  // This thread's batch of garbage, swapped with the one the program
  // filled, keeps its room from batch to batch.
  Garbage batch;
  int lookedOut = 0;  // looked out for work since the last it found, in vain
  std::unique_lock<SpinningMutex> held(lock);
  // Sharing the program's table, the files read ahead hold its descriptors.
  if (!ownDescriptors && frontFiles > aheadFiles / 2) frontFiles = aheadFiles / 2;
  for (;;) {
    if (ending) return;
    if (garbage.size() >= garbageBatch) {
      std::swap(batch, garbage);
      held.unlock();
      wakeNow();
      batch.dispose();
      held.lock();
      continue;
    }
    if (handedCount.load(std::memory_order_relaxed) >= garbageBatch) {
      held.unlock();
      wakeNow();
      {
        std::lock_guard<SpinningMutex> handing(handedLock);
        std::swap(batch, handed);
        handedCount.store(0, std::memory_order_relaxed);
      }
      batch.dispose();
      held.lock();
      continue;
    }
    Work work;
    if (!nextWork(work, groupsOnly)) {
      if (wakes.program || wakes.thread || wakes.groupThread) {
        held.unlock();
        wakeNow();
        held.lock();
        continue;
      }
      if (!toLookAtFirst.empty()) {
        std::shared_ptr<DirectoryListing> listing = std::move(toLookAtFirst.front());
        toLookAtFirst.pop_front();
        const Look looking = look;
        wakeForLooks();
        held.unlock();
        wakeNow();
        if (looking.look) lookAtListedFiles(*listing, looking);
        listing.reset();
        held.lock();
        continue;
      }
      if (!toLookAt.empty()) {
        std::shared_ptr<DirectoryListing> listing = std::move(toLookAt.front());
        toLookAt.pop_front();
        toLookAtEntries -= listing->entries.size();
        const Look looking = look;
        held.unlock();
        if (looking.look) lookAtListedFiles(*listing, looking);
        listing.reset();
        held.lock();
        continue;
      }
      // (Let go of without the lock: the watches are freed as it waits.)
      if (holdsEndedWatch()) {
        held.unlock();
        letGoOfEndedWatch();
        held.lock();
        continue;
      }
      // One that only reads groups sleeps until it is woken for them.
      if (groupsOnly) {
        ++groupSleeping;
        if (programWaits) workDone.wakeOne();
        groupWorkToDo.wait(held);
        --groupSleeping;
        continue;
      }
      // Before it sleeps, a thread (one or two of them) looks out for more a
      // while: in a walk the program queues a directory every few
      // microseconds, and one asleep must be woken, a system call of the
      // program's. What it finds is taken up under the lock, as always.
      if (!lookedOut && idleSpinners.fetch_add(1, std::memory_order_relaxed) < idleSpinnersMost) {
        const unsigned seen = workGeneration.load(std::memory_order_relaxed);
        held.unlock();
        const bool more =
            spinUntil([&] { return workGeneration.load(std::memory_order_relaxed) != seen; }, idleSpin);
        idleSpinners.fetch_sub(1, std::memory_order_relaxed);
        held.lock();
        lookedOut = !more;
        continue;
      }
      if (!lookedOut) idleSpinners.fetch_sub(1, std::memory_order_relaxed);
      lookedOut = 0;
      ++sleeping;
      // A program waiting on the threads learns that they have stopped.
      if (programWaits) workDone.wakeOne();
      workToDo.wait(held);
      --sleeping;
      continue;
    }
    // Each thread woken wakes the next while more waits than the threads
    // awake take up at once: one wake-up for the program to make, not one
    // for each thread, and no thread woken for a directory or two that one
    // at work lists next (on a virtual machine a wake-up cost the waker
    // 20 to 50 us, and in a walk each thread was woken for one directory).
    // Groups of files go first to the threads that only read groups, which
    // leaves the others free for the listings to come.
    const int asleep = sleeping.load(std::memory_order_relaxed);
    const int groupsAsleep = work.group ? groupSleeping.load(std::memory_order_relaxed) : 0;
    if (groupsAsleep && work.more > 0)
      wakes.groupThread = 1;
    else
      wakes.thread |= asleep && work.more > size_t(workerCount() - asleep) * work.perThread;
    lookedOut = 0;
    // A piece of work the host gives no memory for is left undone: the
    // program waits for it no longer than for a thread held up, and does
    // it itself at its turn (where the host's refusal is its error 7).
    try {
      doWork(held, std::move(work));
    } catch (const std::bad_alloc&) {
      if (!held.owns_lock()) held.lock();
    }
  }
}

void ReadAhead::startWorkers() {
  if (!workers.empty() || workerCount() == 0) return;
  rlimit descriptors{};
  const size_t allowed = getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY
                             ? size_t(descriptors.rlim_cur)
                             : SIZE_MAX;
  aheadFiles = std::min(aheadFilesMost, allowed / 4);
  frontFiles = ownTablesAsked ? frontFilesMost : aheadFiles / 2;
  listedFiles = std::min(listedFilesMost, allowed / 32);
  growDescriptorTable(allowed);
  fitThreadsToTheAddressSpace();
  // The threads take no signal: the program's handlers run on its own thread.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  ending = 0;
  const int wanted = allThreads(), listing = workerCount();
  workers.reserve(size_t(wanted));
  int started = 0;
  // A host out of threads (a limit on the user's processes) gives as many
  // as it gives, or none: the program does the rest of the work itself. The
  // threads wait for the lock, held here, before they look at the count.
  try {
    for (; started < wanted; ++started) {
      const int groupsOnly = started >= listing;
      workers.emplace_back([this, groupsOnly] { workLoop(groupsOnly); });
    }
  } catch (const std::system_error&) {
    threadsAsked = started;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// The record of `host`; null when there is none.
std::shared_ptr<Directory> ReadAhead::find(const std::string& host) const {
  auto found = byHost.find(host);
  return found == byHost.end() ? nullptr : found->second;
}

// Ends the record `d` of a passed directory, under the lock. What the
// threads made for it (its files and groups, its listing) goes to them to
// be freed; the record itself, the program's own, is freed here. Memory
// freed by a thread other than the one that allocated it waits on that
// thread's heap: the threads freeing records waited on the program's, and
// its allocations woke them, a system call each time. A record a thread
// still works on goes to the threads whole.
void ReadAhead::retire(std::shared_ptr<Directory>& d) {
  if (d->listing == State::working || (d->listing == State::done && !d->settled.load(std::memory_order_relaxed))) {
    garbage.objects.push_back(std::move(d));
    return;
  }
  garbage.fileLists.push_back(std::move(d->files));
  garbage.nameLists.push_back(std::move(d->names));
  garbage.groupLists.push_back(std::move(d->groups));
  if (d->listed) garbage.objects.push_back(std::move(d->listed));
  if (d->fd >= 0) garbage.fds.push_back(std::exchange(d->fd, -1));
  d.reset();
}

// The record `found` (one of find's), with those before it dropped: the
// program goes on in order. Null when there is none.
std::shared_ptr<Directory> ReadAhead::reach(std::shared_ptr<Directory> found) {
  if (!found) return nullptr;
  size_t erased = 0;
  for (; directories.front() != found; ++erased) {
    if (directories.front() == current) current.reset();
    drop(*directories.front(), 0);
    byHost.erase(directories.front()->host);
    retire(directories.front());
    directories.pop_front();
  }
  if (garbage.size() >= garbageBatch) {
    moreWork();
    if (allAsleep()) wakes.thread = 1;
  }
  dispatched = dispatched > erased ? dispatched - erased : 0;
  return found;
}

void ReadAhead::dropAll() {
  for (std::shared_ptr<DirectoryListing>& listing : toLookAt) garbage.objects.push_back(std::move(listing));
  toLookAt.clear();
  for (std::shared_ptr<DirectoryListing>& listing : toLookAtFirst) garbage.objects.push_back(std::move(listing));
  toLookAtFirst.clear();
  looksPending.clear();
  toLookAtEntries = 0;
  countTaken();
  takenFrom.reset();
  takenUnlocked.reset();
  current.reset();
  for (const std::shared_ptr<Directory>& d : directories) drop(*d, 1);
  directories.clear();
  byHost.clear();
  dispatched = 0;
}

void ReadAhead::queueDirectory(const std::string& hostDirectory, const std::string& namePattern,
                               int subdirectoryAttributes, std::shared_ptr<const DirectoryListing> given) {
  if (workerCount() == 0) return;
  // Made before the lock is taken: the threads wait on it.
  auto d = std::make_shared<Directory>();
  d->host = hostDirectory;
  d->pattern = namePattern;
  d->subdirectoryAttributes = subdirectoryAttributes;
  d->listing = State::queued;
  d->hasListing = given ? 0 : 1;
  d->given = std::move(given);
  for (const std::shared_ptr<Directory>& waiting : pending)
    if (waiting->host == hostDirectory) return;
  pending.push_back(std::move(d));
  if (pending.size() < pendingMost) return;
  WakeAfter after{*this};
  std::lock_guard<SpinningMutex> held(lock);
  catchUp();
}

// Puts the directories the program has queued in its order, under the lock,
// as each would have gone in when it was queued: nothing else the program
// does changes the queue before they go in.
void ReadAhead::queuePending() {
  for (std::shared_ptr<Directory>& d : pending) {
    if (directories.size() >= aheadDirectories || find(d->host)) continue;
    startWorkers();
    byHost.emplace(d->host, d);
    directories.push_back(std::move(d));
    moreWork();
    // A thread at work takes the new directory up when it is done, and wakes
    // another if more wait. The program wakes one for a few directories at a
    // time when all sleep, and for many more when some are at work (one may
    // be held up on a slow disk); the count goes on across the program's
    // takings, or a program that takes one listing for each it queues would
    // never wake them.
    // (One looking out for work takes it up.)
    if (sleeping && !idleSpinners.load(std::memory_order_relaxed) && ++unlisted >= (allAsleep() ? 8u : 32u)) {
      unlisted = 0;
      wakes.thread = 1;
    }
  }
  pending.clear();
}

void ReadAhead::queueFiles(const std::string& hostDirectory, std::vector<std::string> hostNames, int directoryFd) {
  if (workerCount() == 0) return;
  {
    // A directory searched again at once (a place looked up, then searched)
    // is queued once: its files are not made ready twice.
    WakeAfter after{*this};
    std::lock_guard<SpinningMutex> held(lock);
    catchUp();
    if (find(hostDirectory)) return;
  }
  auto d = std::make_shared<Directory>();
  d->host = hostDirectory;
  if (directoryFd >= 0 && !ownTablesAsked) d->fd = fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
  FileSet set = fileSet(std::move(hostNames));
  WakeAfter after{*this};
  std::lock_guard<SpinningMutex> held(lock);
  catchUp();
  if (find(hostDirectory)) return;
  startWorkers();
  // The directory the program is in comes before any it has yet to reach.
  setFiles(*d, std::move(set));
  byHost.emplace(d->host, d);
  directories.push_front(std::move(d));
  dispatched = 0;
  moreWork();
  if (!directories.front()->groups.empty()) wakes.thread = 1;
}

void ReadAhead::queueLook(std::shared_ptr<const DirectoryListing> listing) {
  if (workerCount() == 0) return;
  looksPending.push_back(std::const_pointer_cast<DirectoryListing>(std::move(listing)));
  if (looksPending.size() < pendingMost) return;
  WakeAfter after{*this};
  std::lock_guard<SpinningMutex> held(lock);
  catchUp();
}

// Puts the looks the program has queued after those queued before, under
// the lock.
void ReadAhead::queuePendingLooks() {
  if (looksPending.empty()) return;
  for (std::shared_ptr<DirectoryListing>& l : looksPending) toLookAtFirst.push_back(std::move(l));
  looksPending.clear();
  moreWork();
  wakeForLooks();
}

// At the turn of a walk's listing: a look queued and not begun is made now,
// on the program's thread; one under way is waited for a while (a thread
// held up is waited for no longer: the files are then opened at their
// turns).
void ReadAhead::settleLook(DirectoryListing& l) {
  const int state = l.looked.load(std::memory_order_acquire);
  if (state == 4) {
    Look looking;
    {
      std::lock_guard<SpinningMutex> held(lock);
      looking = look;
    }
    if (looking.look) lookAtListedFiles(l, looking);
  } else if (state == 1) {
    lookWait.note(spinUntil([&] { return l.looked.load(std::memory_order_acquire) == 2; }, lookWait.now()));
  }
}

// One thread more is woken while more than a few looks wait for each
// thread awake: a wake-up is a system call of the waker's.
void ReadAhead::wakeForLooks() {
  const int asleep = sleeping.load(std::memory_order_relaxed) + groupSleeping.load(std::memory_order_relaxed);
  const int awake = allThreads() - asleep;
  if (asleep == 0 || toLookAtFirst.size() <= size_t(4 * std::max(awake, 0))) return;
  if (groupSleeping.load(std::memory_order_relaxed))
    wakes.groupThread = 1;
  else
    wakes.thread = 1;
}

int ReadAhead::queued(const std::string& hostDirectory) {
  if (workerCount() == 0) return 0;
  WakeAfter after{*this};
  std::lock_guard<SpinningMutex> held(lock);
  catchUp();
  return find(hostDirectory) != nullptr;
}

// Lists `d` on the caller's thread, under the lock, when no thread has
// begun it; `front` for the directory the program is in.
void ReadAhead::listHere(std::unique_lock<SpinningMutex>& held, const std::shared_ptr<Directory>& d, int front) {
  if (d->listing != State::queued) return;
  d->listing = State::working;
  Work own{d, nullptr};
  own.front = front;
  doWork(held, std::move(own));
}

std::shared_ptr<DirectoryListing> ReadAhead::takeListing(const std::string& hostDirectory) {
  if (workerCount() == 0) return nullptr;
  if (std::shared_ptr<DirectoryListing> listed = takeListedUnlocked(hostDirectory)) return listed;
  WakeAfter after{*this};
  std::unique_lock<SpinningMutex> held(lock);
  catchUp();
  std::shared_ptr<Directory> existing = find(hostDirectory);
  if (!existing || !existing->hasListing) return nullptr;
  std::shared_ptr<Directory> d = reach(std::move(existing));
  // No thread has begun it: the program's own listing is as quick.
  listHere(held, d, 1);
  // Taken once: a second look lists the directory as it is then.
  d->hasListing = 0;
  if (d->listing != State::done) {
    // A thread lists it now, most often in a few microseconds. One held up
    // (a host that has given its processor to another program) is waited
    // for no longer: the directory is listed at its turn, as without
    // threads, and the thread's listing let go.
    held.unlock();
    const bool ready = spinUntil([&] { return d->listing == State::done; }, listingWait.now());
    listingWait.note(ready);
    held.lock();
    if (!ready) return nullptr;
  }
  return std::move(d->listed);
}

// What the program gathered goes to the threads once a batch, so that the
// lock is taken once for many.
void ReadAhead::handOverGarbage() {
  if (gathered.size() < garbageBatch) return;
  size_t count, fds;
  {
    std::lock_guard<SpinningMutex> handing(handedLock);
    // Most often a thread has taken the last batch away: the two batches
    // change places, and the program's next one fills the room of the one
    // before, with nothing moved item by item.
    if (handed.size() == 0)
      std::swap(handed, gathered);
    else
      handed.takeFrom(gathered);
    count = handed.size();
    fds = handed.fds.size();
    handedCount.store(count, std::memory_order_relaxed);
  }
  moreWork();
  // A thread takes it up between two pieces of work. One asleep is woken
  // only for a large heap or many descriptors: a wake-up for each batch was
  // 5,000 system calls of the program's in a tree search. (A thread that
  // falls asleep as it is handed over takes it up at its next wake-up.)
  if (sleeping.load(std::memory_order_relaxed) && (count >= 8 * garbageBatch || fds >= aheadFiles / 2))
    workToDo.wakeOne();
}

// Hands `item`, read, to the program.
void ReadAhead::handOver(const std::shared_ptr<Directory>& d, FileItem& item, std::unique_ptr<AheadFile>& file) {
  if (takenFrom != d) {
    countTaken();
    takenFrom = d;
  }
  ++takenFiles;
  takenBytes += item.file->bytes.size();
  if (takenFiles >= 16) countTaken();
  file = std::move(item.file);
  item.state = State::taken;
}

void ReadAhead::countTaken() {
  if (takenFiles == 0) return;
  filesHeld -= takenFiles;
  bytesHeld -= takenBytes;
  takenFrom->held -= takenFiles;
  takenFrom->heldBytes -= takenBytes;
  takenFiles = takenBytes = 0;
}

// What the program has put off, done under the lock it has taken.
void ReadAhead::catchUp() {
  countTaken();
  // (The directories passed first: they leave room in the window.)
  passTakenUnlocked();
  queuePending();
  queuePendingLooks();
}

void ReadAhead::passTakenUnlocked() {
  if (!takenUnlocked) return;
  std::shared_ptr<Directory> d = std::move(takenUnlocked);
  // (Passed already by a taking of the lock since.)
  if (find(d->host) == d) reach(std::move(d));
}

// A bare listing (a walk's) that a thread has made, taken without the lock:
// only the program reads the directories by host path, and a thread leaves
// a bare listing alone once it has made it. Null where the lock is needed.
std::shared_ptr<DirectoryListing> ReadAhead::takeListedUnlocked(const std::string& hostDirectory) {
  auto found = byHost.find(hostDirectory);
  if (found == byHost.end()) return nullptr;
  Directory& d = *found->second;
  if (!d.hasListing || !d.pattern.empty() || d.given || d.listing.load(std::memory_order_acquire) != State::done)
    return nullptr;
  d.hasListing = 0;
  takenUnlocked = found->second;
  return std::move(d.listed);
}

// Threads that stopped at a full window go on once half of it is free, or
// once the files of the directory the program is in, still being read,
// fill a quarter of it or less.
void ReadAhead::wakeForRoom() {
  if (!threadsWait) return;
  countTaken();
  const int roomAfter = filesHeld <= aheadFiles / 2 && bytesHeld <= aheadBytes / 2;
  const int roomHere = current && !current->groups.empty() && !current->settled.load(std::memory_order_acquire) &&
                       current->held <= frontFiles / 2 && current->heldBytes <= aheadBytes / 4;
  if (roomAfter || roomHere) {
    WakeAfter after{*this};
    std::lock_guard<SpinningMutex> held(lock);
    catchUp();
    if (!threadsWait || (!roomAfter && current->nextGroup == current->groups.size())) return;
    threadsWait = 0;
    moreWork();
    wakes.thread = 1;
  }
}

int ReadAhead::takeFile(const std::string& hostDirectory, const std::string& hostName,
                        std::unique_ptr<AheadFile>& file) {
  if (workerCount() == 0) return 0;
  // A file of the directory the program is in that a thread is done with is
  // taken without the lock: a lock taken for each file, with the threads
  // at their own work, was a tenth of a tree search.
  FileItem* found = nullptr;
  if (current && current->host == hostDirectory) {
    found = findItem(*current, hostName);
    if (found && found->state == State::done) {
      handOver(current, *found, file);
      wakeForRoom();
      handOverGarbage();
      if (!pending.empty()) {
        WakeAfter after{*this};
        std::lock_guard<SpinningMutex> held(lock);
        catchUp();
      }
      return 1;
    }
  }
  WakeAfter after{*this};
  std::unique_lock<SpinningMutex> held(lock);
  catchUp();
  const int here = found != nullptr;
  std::shared_ptr<Directory> d = reach(find(hostDirectory));
  if (!d || d->listing != State::done) return 0;
  if (!here || d != current) found = findItem(*d, hostName);
  current = d;
  if (!found) return 0;
  FileItem& item = *found;
  if (item.state == State::taken) return 0;
  if (item.state == State::queued) {
    item.state = State::taken;
    held.unlock();
    file = std::make_unique<AheadFile>(readFile(hostDirectory, hostName));
    return 1;
  }
  // A thread is reading it: most often it is done in a few microseconds,
  // and a program that sleeps must be woken.
  programWants.store(&item, std::memory_order_relaxed);
  held.unlock();
  const int ready = spinUntil([&] { return item.state != State::working; }, fileWait.now());
  fileWait.note(ready);
  held.lock();
  programWants.store(nullptr, std::memory_order_relaxed);
  if (!ready && item.state == State::working) {
    // A thread held up is waited for no longer: the file is read here, at
    // its turn, as without threads, and what the thread reads is let go.
    item.state = State::taken;
    held.unlock();
    file = std::make_unique<AheadFile>(readFile(hostDirectory, hostName));
    return 1;
  }
  if (item.state != State::done) return 0;
  handOver(d, item, file);
  held.unlock();
  wakeForRoom();
  handOverGarbage();
  return 1;
}

int ReadAhead::waitFor(const std::string& hostDirectory, const std::string& hostName) {
  if (workerCount() == 0) return 0;
  WakeAfter after{*this};
  std::unique_lock<SpinningMutex> held(lock);
  catchUp();
  std::shared_ptr<Directory> d = find(hostDirectory);
  if (!d) return 0;
  // (A full window keeps the threads from the listings after it.)
  listHere(held, d, 0);
  programWaits = 1;
  workDone.wait(held, [&] { return d->listing == State::done; });
  size_t before = d->nextTaken;
  FileItem* found = findItem(*d, hostName);
  d->nextTaken = before;  // only a look: the program has not taken it
  if (!found) {
    programWaits = 0;
    return 0;
  }
  FileItem& item = *found;
  // The window may stop the threads short of it: the file is then far ahead.
  // Stopped, they go on only once the program has taken a good part of the
  // window, which it cannot do while it waits here: they are woken once, and
  // stopped again with the file still queued, it is beyond the window.
  int woken = 0;
  while (item.state != State::done && item.state != State::taken) {
    if (item.state == State::queued && threadsWait && allAsleep()) {
      if (woken) break;
      woken = 1;
      threadsWait = 0;
      held.unlock();
      workToDo.wakeAll();
      held.lock();
      continue;
    }
    workDone.wait(held);
  }
  programWaits = 0;
  return item.state == State::done;
}

void ReadAhead::freeLater(std::string bytes) {
  if (workers.empty() || bytes.capacity() <= std::string().capacity()) return;  // a short one holds no memory of its own
  gathered.bytes.push_back(std::move(bytes));
  handOverGarbage();
}

void ReadAhead::freeLater(std::shared_ptr<void> object) {
  if (workers.empty() || !object) return;
  gathered.objects.push_back(std::move(object));
  handOverGarbage();
}

void ReadAhead::freeLater(std::unique_ptr<AheadFile> file) {
  if (workers.empty() || !file) return;
  gathered.files.push_back(std::move(file));
  handOverGarbage();
}

void ReadAhead::wakeAll() {
  if (workers.empty()) return;
  workToDo.wakeAll();
  groupWorkToDo.wakeAll();
}

void ReadAhead::closeLater(int fd) {
  if (workers.empty() || ownTablesAsked) {
    close(fd);
    return;
  }
  gathered.fds.push_back(fd);
  handOverGarbage();
}

void ReadAhead::stop() {
  pending.clear();
  if (workerCount() == 0) return;
  std::lock_guard<SpinningMutex> held(lock);
  dropAll();
  garbage.takeFrom(gathered);
  {
    std::lock_guard<SpinningMutex> handing(handedLock);
    garbage.takeFrom(handed);
    handedCount.store(0, std::memory_order_relaxed);
  }
  garbage.dispose();
}

void ReadAhead::end() {
  pending.clear();
  if (workers.empty()) return;
  {
    std::lock_guard<SpinningMutex> held(lock);
    dropAll();
    ending = 1;
  }
  moreWork();
  workToDo.wakeAll();
  groupWorkToDo.wakeAll();
  for (std::thread& worker : workers) worker.join();
  workers.clear();
  garbage.dispose();
  handed.dispose();
  handedCount.store(0, std::memory_order_relaxed);
  gathered.dispose();
  ending = 0;
}

void ReadAhead::setThreads(int count) {
  end();
  threadsAsked = count;
}

ReadAhead readAhead;

}  // namespace

int readAheadThreadCount() { return readAhead.workerCount(); }

int readAheadAvailable() { return readAhead.workerCount() > 0; }

void readAheadDirectory(const std::string& hostDirectory, const std::string& namePattern) {
  // The directories in it with their stored attributes too: a search whose
  // pattern they match ("*.*") looks at each of them, and a look on the
  // program's thread was one system call a directory of a tree.
  readAhead.queueDirectory(hostDirectory, namePattern, 1);
}

void readAheadListing(const std::string& hostDirectory) { readAhead.queueDirectory(hostDirectory, "", 1); }

void readAheadFiles(const std::string& hostDirectory, std::vector<std::string> hostNames, int directoryFd) {
  readAhead.queueFiles(hostDirectory, std::move(hostNames), directoryFd);
}

void ReadAhead::setLook(Look next) {
  // The last look's text is let go after the lock, and lives on while a
  // thread still looks with it.
  Look last;
  {
    std::lock_guard<SpinningMutex> held(lock);
    last = std::move(look);
    look = std::move(next);
  }
}

void lookAtWalkedFiles(const std::string& namePattern) {
  std::lock_guard<SpinningMutex> held(readAhead.lock);
  readAhead.walkedFilesPattern = namePattern;
  walkedFilesLooked.store(0, std::memory_order_relaxed);
  walkedFilesClean.store(0, std::memory_order_relaxed);
}

void setAheadLook(PieceLook look, std::shared_ptr<const void> text, uint64_t generation) {
  setWindowLook(look, text, generation);
  readAhead.setLook(Look{look, std::move(text), generation});
}

void readAheadListedFiles(const std::string& hostDirectory, const std::string& namePattern,
                          std::shared_ptr<const DirectoryListing> listing) {
  // One whose files were all found clean is not queued: nothing of it
  // would be taken, and the directories the program passes by are let go
  // only as it takes what comes after them.
  DirectoryListing& l = const_cast<DirectoryListing&>(*listing);
  int state = l.looked.load(std::memory_order_acquire);
  if (state == 2 && l.everyFileClean && l.cleanPattern == namePattern) return;
  // One whose look is under way is waited for at its turn.
  if (state == 1) return;
  // A look queued by the walk is made now, in the program's order, before
  // any the walk left for later; where most files looked at held the
  // text, the files are read ahead instead.
  if (state == 4 && l.cleanPattern == namePattern && walkedFilesWorthALook()) {
    if (searchQueuesLooks) readAhead.queueLook(std::move(listing));
    return;
  }
  // Not looked at yet: its files are read ahead now, and not looked at
  // again (a thread that comes to its look later leaves it).
  if ((state == 0 || state == 4) && !l.looked.compare_exchange_strong(state, 3) && state == 1) return;
  readAhead.queueDirectory(hostDirectory, namePattern, 0, std::move(listing));
}

void settleLook(DirectoryListing& l) { readAhead.settleLook(l); }

void lookAtWalkedListingHere(DirectoryListing& l) {
  if (readAhead.workerCount() != 0 || l.fd < 0) return;
  std::string pattern;
  Look looking;
  {
    std::lock_guard<SpinningMutex> held(readAhead.lock);
    pattern = readAhead.walkedFilesPattern;
    looking = readAhead.look;
  }
  if (pattern.empty() || !looking.look || !walkedFilesWorthALook() || !anyFileMatches(l, pattern)) return;
  l.cleanPattern = pattern;
  l.looked.store(4, std::memory_order_relaxed);
  lookAtListedFiles(l, looking, l.fd);
}

int readAheadQueued(const std::string& hostDirectory) { return readAhead.queued(hostDirectory); }

std::shared_ptr<DirectoryListing> takeAheadListing(const std::string& hostDirectory) {
  return readAhead.takeListing(hostDirectory);
}

int takeAheadFile(const std::string& hostDirectory, const std::string& hostName, std::unique_ptr<AheadFile>& file) {
  return readAhead.takeFile(hostDirectory, hostName, file);
}

int waitForReadAhead(const std::string& hostDirectory, const std::string& hostName) {
  return readAhead.waitFor(hostDirectory, hostName);
}

void closeLater(int fd) { readAhead.closeLater(fd); }

void wakeReadAheadThreads() { readAhead.wakeAll(); }

void freeLater(std::string bytes) { readAhead.freeLater(std::move(bytes)); }

void freeLater(std::shared_ptr<void> object) { readAhead.freeLater(std::move(object)); }

void freeLater(std::unique_ptr<AheadFile> file) { readAhead.freeLater(std::move(file)); }

void stopReadAhead() {
  stopWindows();
  readAhead.stop();
}

void endReadAhead() {
  endWindows();
  readAhead.end();
}

void setLookQueues(int walk, int search) {
  walkQueuesLooks.store(walk, std::memory_order_relaxed);
  searchQueuesLooks = search;
}

void setAheadDescriptorsOfTheirOwn(int on) {
  readAhead.end();
  readAhead.ownTablesAsked = on < 0 ? ReadAhead::ownTablesByDefault : on;
}

void setReadAheadThreads(int count) {
  // The windows' threads are as many as the count allows: started again.
  endWindows();
  readAhead.setThreads(count);
}

std::string readAheadThreadsFromEnvironment() {
  const char* text = getenv("TXTFIND_THREADS");
  if (text == nullptr) return "";
  char* end = nullptr;
  errno = 0;
  long count = std::strtol(text, &end, 10);
  if (*text == 0 || *end != 0 || errno != 0 || count < 0 || count > maxReadAheadThreads || text[0] == '+' ||
      text[0] == ' ')
    return std::string("TXTFIND_THREADS: \"") + text + "\" is not a number of threads from 0 to " +
           std::to_string(maxReadAheadThreads);
  setReadAheadThreads(int(count));
  return "";
}

void noteOutputFile(dev_t device, ino_t inode, int open) {
  for (int i = 0; i < outputFilesMost; ++i) {
    const int here = outputInodes[i].load() == uint64_t(inode) && outputDevices[i].load() == uint64_t(device);
    if (open && outputInodes[i].load() == 0) {
      outputDevices[i].store(uint64_t(device), std::memory_order_release);
      outputInodes[i].store(uint64_t(inode), std::memory_order_release);
      return;
    }
    if (!open && here) {
      outputInodes[i].store(0, std::memory_order_release);
      outputDevices[i].store(0, std::memory_order_release);
      return;
    }
  }
}
