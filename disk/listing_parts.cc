// A large directory listed in parts. The program's thread only reads the
// blocks of entries (the host gives them one at a time, in one order): the
// naming of 100,000 entries and their sort took over half of its listing of
// such a directory. Each helper names the blocks it takes and sorts its
// part; the parts are merged by the order that sorts a listing, which is a
// total order (no two entries share a host name), so the merged listing is
// the one sort of the whole.
#include "disk/listing_parts.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
void mergeParts(std::vector<DirectoryListing>& parts, DirectoryListing& listing) {
  size_t bytes = 0, count = 0;
  for (const DirectoryListing& part : parts) {
    bytes += part.names.bytes.size();
    count += part.entries.size();
  }
  listing.names.bytes.reserve(bytes);
  for (DirectoryListing& part : parts) {
    const uint32_t base = uint32_t(listing.names.bytes.size());
    listing.names.bytes += part.names.bytes;
    for (Entry& entry : part.entries) {
      entry.host.at += base;
      entry.dos.at += base;
      entry.upperDos.at += base;
    }
  }
  const DirectoryListing::Names& names = listing.names;
  std::vector<Head> heads;
  for (const DirectoryListing& part : parts)
    if (!part.entries.empty()) {
      heads.push_back(Head{part.entries.data(), part.entries.data() + part.entries.size()});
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
  if (got == 0 || helpers <= 0) {
    for (; got > 0; got = readDirectoryBlock(fd, block)) addBlock(listing, block, got);
    if (got < 0) return 0;
    sortInDosOrder(listing);
    return 1;
  }
  const int count = std::min(helpers, helpersMost);
  Blocks blocks;
  std::vector<DirectoryListing> parts(count);
  for (DirectoryListing& part : parts) part.directory = listing.directory;
  std::vector<std::thread> threads;
  // A helper the host gives no memory fails the listing, as the program's
  // own naming would: a part missing would be entries missing.
  std::atomic<int> memoryShort{0};
  {
    // The helpers take no signal: the program's handlers run on its own thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    // (A host out of threads has the blocks named here, once read.)
    try {
      for (DirectoryListing& part : parts)
        threads.emplace_back([&blocks, &part, &memoryShort] {
          pthread_setname_np(pthread_self(), "txtfind-list");
          try {
            makePart(blocks, part);
          } catch (const std::bad_alloc&) {
            memoryShort = 1;
          }
        });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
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
  mergeParts(parts, listing);
  return 1;
}
