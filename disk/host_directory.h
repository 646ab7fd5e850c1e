// A host directory as the host gives it: its entries read with getdents64,
// a block at a time, the host path of a name in it, and whether a listing
// made now may be trusted while the directory's time stays as it is.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disk/change_watch.h"

/// One block of the entries of the directory open as `fd`, as the host's
/// getdents64 gives them, in a buffer of the calling thread's own; its size
/// in bytes, 0 at the end, -1 with errno set when the read fails.
long readDirectoryBlock(int fd, const char*& block);

/// One entry of such a block.
struct RawDirectoryEntry {
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

/// Reads the directory open as `fd` to its end, calling `entry(name, type)`
/// for each entry ("." and ".." included): a listing costs the reads and
/// nothing more. 0 with errno set when a read fails.
template <class EntryFn>
int readDirectoryEntries(int fd, EntryFn entry) {
  for (;;) {
    const char* block;
    long got = readDirectoryBlock(fd, block);
    if (got < 0) return 0;
    if (got == 0) return 1;
    for (long at = 0; at < got;) {
      const RawDirectoryEntry* listed = reinterpret_cast<const RawDirectoryEntry*>(block + at);
      at += listed->length;
      entry(static_cast<const char*>(listed->name), listed->type);
    }
  }
}

/// One entry of a directory as the host lists it.
struct HostEntry {
  std::string name;
  unsigned char type;  ///< the host's entry type (DT_REG, DT_DIR, ...)
  int stored = -2;     ///< a directory's user.DOSATTRIB bits, -1 when it has none; -2 when not asked
};

/// Lists the host directory `hostDirectory` into `entries` ("." and ".."
/// left out) and its stat into `info`, with the stored attributes of each
/// directory in it when `subdirectoryAttributes` is 1: 1, or 0 with the
/// host's error in `error` when it cannot be opened or read. With `kept`
/// the directory stays open, its descriptor there (the files in it are read
/// next), or -1. With `watched` the directory is watched before it is
/// read, and the watch goes there.
int listHostDirectory(const std::string& hostDirectory, int subdirectoryAttributes, struct stat& info,
                      std::vector<HostEntry>& entries, int& error, int* kept = nullptr,
                      WatchMark* watched = nullptr);

/// The host path of the entry `name` of the host directory `directory`.
std::string hostPathIn(const std::string& directory, std::string_view name);

/// hostPathIn into `path`, in the room it has (a path for every file of a search).
void assignHostPathIn(std::string& path, const std::string& directory, std::string_view name);

/// Whether a listing of a directory last changed at `modified`, made now,
/// holds every entry of that time: one made within two seconds of the change
/// may miss an entry made in the same clock tick. Never fails.
int listingSettled(const timespec& modified);
