// A large directory listed in parts. Where the host gives the blocks of
// entries one at a time, in one order, the program's thread only reads
// them: the naming of 100,000 entries and their sort took over half of its
// listing of such a directory. Each helper names the blocks it takes and
// sorts its part; the parts are merged by the order that sorts a listing,
// which is a total order (no two entries share a host name), so the merged
// listing is the one sort of the whole. Where a position in the directory
// is a hash of the names (ext4's hash trees), each helper also reads a
// part of its own: the reads were 40% of the program's thread in a search
// of a directory of 100,000 files.
#include "disk/listing_parts.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "disk/host_directory.h"
#include "disk/thread_room.h"

namespace {

using Entry = DirectoryListing::Entry;

// More parts would cost the merge more than their naming saves: two
// helpers keep up with the reads, and the sorts at the end are shared.
constexpr int helpersMost = 4;

void addBlock(DirectoryListing& listing, const char* block, long size) {
  for (long at = 0; at < size;) {
    const RawDirectoryEntry* listed = reinterpret_cast<const RawDirectoryEntry*>(block + at);
    at += listed->length;
    addListingEntry(listing, static_cast<const char*>(listed->name), listed->type);
  }
}

struct Blocks {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::vector<char>> waiting;
  int ended = 0;

  void put(std::vector<char> block) {
    {
      std::lock_guard<std::mutex> held(lock);
      waiting.push_back(std::move(block));
    }
    ready.notify_one();
  }

  void end() {
    {
      std::lock_guard<std::mutex> held(lock);
      ended = 1;
    }
    ready.notify_all();
  }

  // The next block; empty once all are taken and the reads have ended.
  std::vector<char> take() {
    std::unique_lock<std::mutex> held(lock);
    ready.wait(held, [this] { return !waiting.empty() || ended; });
    if (waiting.empty()) return {};
    std::vector<char> block = std::move(waiting.front());
    waiting.pop_front();
    return block;
  }
};

void makePart(Blocks& blocks, DirectoryListing& part) {
  for (std::vector<char> block = blocks.take(); !block.empty(); block = blocks.take())
    addBlock(part, block.data(), long(block.size()));
  sortInDosOrder(part);
}

// The next entry of one sorted part, with the first 16 bytes of its
// upper-case name as two words: most entries are ordered by those alone.
struct Head {
  const Entry* at;
  const Entry* end;
  uint64_t high = 0, low = 0;

  void look(const DirectoryListing::Names& names) {
    const std::string_view name = names[at->upperDos];
    high = orderWord(name, 0);
    low = orderWord(name, 8);
  }
};

bool before(const Head& a, const Head& b, const DirectoryListing::Names& names) {
  if (a.at->isDirectory != b.at->isDirectory) return a.at->isDirectory;
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return entriesInDosOrder(names, *a.at, *b.at);
}

// The sorted parts, as one sorted listing: their names go into its buffer,
// and their entries are merged in one pass.
void mergeParts(const std::vector<DirectoryListing*>& parts, DirectoryListing& listing) {
  size_t bytes = 0, count = 0;
  for (const DirectoryListing* part : parts) {
    bytes += part->names.bytes.size();
    count += part->entries.size();
  }
  listing.names.bytes.reserve(bytes);
  for (DirectoryListing* part : parts) {
    const uint32_t base = uint32_t(listing.names.bytes.size());
    listing.names.bytes += part->names.bytes;
    for (Entry& entry : part->entries) {
      entry.host.at += base;
      entry.dos.at += base;
      entry.upperDos.at += base;
    }
  }
  const DirectoryListing::Names& names = listing.names;
  std::vector<Head> heads;
  for (const DirectoryListing* part : parts)
    if (!part->entries.empty()) {
      heads.push_back(Head{part->entries.data(), part->entries.data() + part->entries.size()});
      heads.back().look(names);
    }
  listing.entries.reserve(count);
  while (!heads.empty()) {
    size_t first = 0;
    for (size_t i = 1; i < heads.size(); ++i)
      if (before(heads[i], heads[first], names)) first = i;
    Head& head = heads[first];
    listing.entries.push_back(*head.at);
    if (++head.at == head.end)
      heads.erase(heads.begin() + long(first));
    else
      head.look(names);
  }
}

// ext4 lists a directory of more than one block, a hash tree, by the
// hashes of its names: the position of an entry (what a seek goes to) is
// its hash, below the end's, and a read from a position gives the entries
// from the first at it or after it, in the one order. Positions of other
// directories and file systems are what the host makes of them: those are
// read in one order only.
constexpr int64_t hashTreeEnd = 0x7FFFFFFFFFFFFFFF;

int readsByHash(int fd) {
  // (A 32-bit program is given positions of 31 bits, and another end.)
  if (sizeof(long) < 8) return 0;
  struct statfs system;
  int flags = 0;
  return fstatfs(fd, &system) == 0 && system.f_type == 0xEF53 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
         (flags & FS_INDEX_FL);
}

// The position of the entry after the last one of `block`.
int64_t positionAfter(const char* block, long size) {
  int64_t after = 0;
  for (long at = 0; at < size;) {
    const RawDirectoryEntry* listed = reinterpret_cast<const RawDirectoryEntry*>(block + at);
    at += listed->length;
    after = listed->offset;
  }
  return after;
}

// The entries whose positions lie from `start` to before `end`, read
// through a descriptor of the directory of their own. A read gives each
// entry's position with the entry before it: the first one read is taken
// whatever its position, and where no entry lies in the range it is the
// first of a range after it, which `dropEmptyRanges` then leaves there.
struct Range {
  int fd = -1;
  int64_t start = 0, end = hashTreeEnd;
  DirectoryListing part;
  std::string first;  // the first entry read: its host name
  size_t read = 0;    // entries read
  int error = 0;      // errno of a failed read
};

void readRange(Range& range) {
  if (lseek(range.fd, range.start, SEEK_SET) != range.start) {
    range.error = errno;
    return;
  }
  int64_t at = range.start;  // the position of the next entry
  const char* block;
  long got = 0;
  while (at < range.end && (got = readDirectoryBlock(range.fd, block)) > 0)
    for (long offset = 0; offset < got && at < range.end;) {
      const RawDirectoryEntry* listed = reinterpret_cast<const RawDirectoryEntry*>(block + offset);
      offset += listed->length;
      if (range.read++ == 0) range.first = listed->name;
      addListingEntry(range.part, static_cast<const char*>(listed->name), listed->type);
      at = listed->offset;
    }
  if (got < 0) range.error = errno;
  sortInDosOrder(range.part);
}

// A range that read one entry only, the first of the range after it, held
// none of its own.
void dropEmptyRanges(std::vector<Range>& ranges) {
  for (size_t i = ranges.size() - 1; i-- > 0;)
    if (ranges[i].read == 1 && ranges[i + 1].read > 0 && ranges[i].first == ranges[i + 1].first)
      ranges[i].part.entries.clear();
}

// Starts `count` helpers running `work(i)`, with no signal: the program's
// handlers run on its own thread. A host out of threads starts fewer.
template <typename Work>
std::vector<std::thread> startHelpers(int count, Work work) {
  std::vector<std::thread> threads;
  fitThreadsToTheAddressSpace();
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    for (int i = 0; i < count; ++i)
      threads.emplace_back([work, i] {
        pthread_setname_np(pthread_self(), "txtfind-list");
        work(i);
      });
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return threads;
}

// The directory of the blocks `first` and `second`, read from its start,
// as ranges of positions after them read on `count` helpers, each through
// a descriptor of its own: 1 when listed, 0 with errno set when a read
// failed, -1 when there are no such descriptors (the reading goes on in
// one order), 2 when it is to be read again in one order from its start.
int listByRanges(int fd, DirectoryListing& listing, const std::vector<char>& first, const char* second, long size,
                 int count) {
  const int64_t start = positionAfter(second, size);
  std::vector<Range> ranges(start == hashTreeEnd ? 1 : count + 1);
  // (Two blocks that end the directory leave nothing to read.)
  count = int(ranges.size()) - 1;
  for (int i = 1; i <= count; ++i) {
    Range& range = ranges[i];
    range.fd = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (range.fd < 0) {
      for (Range& opened : ranges)
        if (opened.fd >= 0) close(opened.fd);
      return -1;
    }
    range.start = start + (hashTreeEnd - start) / count * (i - 1);
    range.end = i == count ? hashTreeEnd : start + (hashTreeEnd - start) / count * i;
    range.part.directory = listing.directory;
  }
  // The blocks read are the first range, named here.
  Range& here = ranges[0];
  here.part.directory = listing.directory;
  here.read = 2;  // (two blocks: never left out)
  std::atomic<int> memoryShort{0};
  auto readOne = [&ranges, &memoryShort](int i) {
    try {
      readRange(ranges[size_t(i) + 1]);
    } catch (const std::bad_alloc&) {
      memoryShort = 1;
    }
  };
  std::vector<std::thread> threads = startHelpers(count, readOne);
  try {
    addBlock(here.part, first.data(), long(first.size()));
    addBlock(here.part, second, size);
    sortInDosOrder(here.part);
    // (Those no thread was started for are read here.)
    for (int i = int(threads.size()); i < count; ++i) readRange(ranges[size_t(i) + 1]);
  } catch (...) {
    for (std::thread& thread : threads) thread.join();
    for (Range& range : ranges)
      if (range.fd >= 0) close(range.fd);
    throw;
  }
  for (std::thread& thread : threads) thread.join();
  int error = 0;
  for (Range& range : ranges) {
    if (range.fd >= 0) close(range.fd);
    if (range.error && !error) error = range.error;
  }
  if (memoryShort) throw MemoryShort{};
  if (error) {
    errno = error;
    return 0;
  }
  // A hash tree the host found damaged while reading is read as a plain
  // directory, by other positions: it is read again from its start.
  if (!readsByHash(fd)) return 2;
  dropEmptyRanges(ranges);
  std::vector<DirectoryListing*> parts;
  for (Range& range : ranges) parts.push_back(&range.part);
  mergeParts(parts, listing);
  // (Names cleaned alike in two parts.)
  for (const DirectoryListing* part : parts) listing.cleanedAny |= part->cleanedAny;
  if (spellApartNamesCleanedAlike(listing)) sortInDosOrder(listing);
  return 1;
}

// The directory read on in one order on this thread, from `block`, the
// `got` bytes just read (0 at the end, below 0 for a failed read).
int listOnHere(int fd, DirectoryListing& listing, const char* block, long got) {
  for (; got > 0; got = readDirectoryBlock(fd, block)) addBlock(listing, block, got);
  if (got < 0) return 0;
  sortInDosOrder(listing);
  return 1;
}

}  // namespace

int listInParts(int fd, DirectoryListing& listing, int helpers) {
  const char* block;
  long got = readDirectoryBlock(fd, block);
  if (got < 0) return 0;
  std::vector<char> first;
  if (got > 0 && helpers > 0) {
    // A directory of one block (nearly every directory) is listed here.
    first.assign(block, block + got);
    got = readDirectoryBlock(fd, block);
    if (got < 0) return 0;
    if (got == 0) addBlock(listing, first.data(), long(first.size()));
  }
  if (got == 0 || helpers <= 0) return listOnHere(fd, listing, block, got);
  const int count = std::min(helpers, helpersMost);
  if (readsByHash(fd)) {
    const int listed = listByRanges(fd, listing, first, block, got, count);
    if (listed == 0 || listed == 1) return listed;
    if (listed == 2) {
      if (lseek(fd, 0, SEEK_SET) != 0) return 0;
      got = readDirectoryBlock(fd, block);
      return listOnHere(fd, listing, block, got);
    }
  }
  Blocks blocks;
  std::vector<DirectoryListing> parts(count);
  for (DirectoryListing& part : parts) part.directory = listing.directory;
  // A helper the host gives no memory fails the listing, as the program's
  // own naming would: a part missing would be entries missing.
  std::atomic<int> memoryShort{0};
  // (A host out of threads has the blocks named here, once read.)
  std::vector<std::thread> threads = startHelpers(count, [&blocks, &parts, &memoryShort](int i) {
    try {
      makePart(blocks, parts[size_t(i)]);
    } catch (const std::bad_alloc&) {
      memoryShort = 1;
    }
  });
  const auto joinAll = [&] {
    blocks.end();
    for (std::thread& thread : threads) thread.join();
  };
  int error = 0;
  try {
    blocks.put(std::move(first));
    for (; got > 0; got = readDirectoryBlock(fd, block)) blocks.put(std::vector<char>(block, block + got));
    error = errno;
    blocks.end();
    if (threads.empty()) makePart(blocks, parts.front());
  } catch (...) {
    joinAll();
    throw;
  }
  joinAll();
  if (memoryShort) throw MemoryShort{};
  if (got < 0) {
    errno = error;
    return 0;
  }
  std::vector<DirectoryListing*> merged;
  for (DirectoryListing& part : parts) merged.push_back(&part);
  mergeParts(merged, listing);
  return 1;
}
