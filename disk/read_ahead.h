// Directories and files read ahead on other threads while the program
// searches the one before: a directory's listing, and for each of its files
// that a search will open, the open descriptor, the stored attributes and
// (for a small file) its bytes. The program takes them in its own order, so
// nothing it shows or records changes; the threads only save it the waits
// on the host.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
struct AheadEntry {
  std::string name;
  unsigned char type;  ///< the host's entry type (DT_REG, DT_DIR, ...)
  int stored = -2;     ///< a directory's user.DOSATTRIB bits, -1 when it has none; -2 when not asked
};

/// One file read ahead.
struct AheadFile {
  int fd = -1;          ///< open for reading (O_RDONLY | O_NONBLOCK | O_NOCTTY), the taker's
  struct stat info{};   ///< the file as its open found it
  int stored = -1;      ///< its user.DOSATTRIB bits, -1 when it has none
  std::string bytes;    ///< its bytes from the start: all of them when `whole`
  int whole = 0;
};

/// Whether anything is read ahead (the host has processors to spare).
int readAheadAvailable();

/// Queues the directory `hostDirectory` to be listed, and its regular files
/// whose DOS names match the DOS name pattern `namePattern` to be opened and
/// read; directories are taken in the order they are queued.
void readAheadDirectory(const std::string& hostDirectory, const std::string& namePattern);

/// Queues the directory `hostDirectory` to be listed, with the stored
/// attributes of the directories in it, and no file read (a walk of a tree
/// that reads only its directories).
void readAheadListing(const std::string& hostDirectory);

/// Queues the files `hostNames` of the directory `hostDirectory`, already
/// listed, to be opened and read in that order.
void readAheadFiles(const std::string& hostDirectory, const std::vector<std::string>& hostNames);

/// A directory as the directory search keeps it: sorted, its names in DOS
/// form. The thread that lists a directory makes it, so that the program
/// only takes it.
struct DirectoryListing;

/// Made by the directory search from a directory's stat and entries, on
/// whichever thread listed it; `files` gets the host names of its regular
/// files whose DOS names match `namePattern` (none when it is empty), in
/// the order the directory search returns them.
std::shared_ptr<DirectoryListing> makeDirectoryListing(const std::string& hostDirectory, const struct stat& info,
                                                      const std::vector<AheadEntry>& entries,
                                                      const std::string& namePattern, std::vector<std::string>& files);

/// The listing of `hostDirectory`, when it is queued (made by a thread, or
/// now by the caller); null when it is not queued, was taken already or
/// could not be listed. Directories queued before it are dropped: the
/// program goes on in order.
std::shared_ptr<DirectoryListing> takeAheadListing(const std::string& hostDirectory);

/// The file `hostName` of `hostDirectory` when it is queued: 1 and `file`
/// filled (by a thread, or now by the caller); 0 otherwise.
int takeAheadFile(const std::string& hostDirectory, const std::string& hostName, AheadFile& file);

/// Waits until the file `hostName` of `hostDirectory` has been read ahead:
/// 1 then, 0 at once when it is not queued (or already taken). What a test
/// needs to change a file that a thread has certainly read.
int waitForReadAhead(const std::string& hostDirectory, const std::string& hostName);

/// Closes the descriptor `fd` of a file that was read, on a thread when there
/// are any (a close of a read file has nothing to report).
void closeLater(int fd);

/// Frees the bytes of a file read ahead, or an object the threads made,
/// once the program is done with them: on a thread when there are any
/// (memory allocated on a thread costs the program more to free).
void freeLater(std::string bytes);
void freeLater(std::shared_ptr<void> object);

/// Drops everything queued and closes what was read ahead (the program waits
/// for a key, or its search ends).
void stopReadAhead();

/// What stopReadAhead does, when the program has run out of descriptors:
/// 1 when the threads held any that are now closed, so that an open may be
/// tried again.
int releaseDescriptors();

/// open(2) for the program's own files: out of descriptors, it has the
/// threads close theirs and tries once more.
int openReleasing(const char* path, int flags, mode_t mode = 0);

/// Stops the threads (at the end of a run).
void endReadAhead();

/// The most read-ahead threads that may be asked for.
constexpr int maxReadAheadThreads = 64;

/// Reads ahead on `count` threads from now on (0: none, everything on the
/// program's own thread; -1: as many as the host's processors allow).
void setReadAheadThreads(int count);

/// Sets the threads from TXTFIND_THREADS when it is set; returns "" or a
/// line naming the variable and what is wrong with it (then nothing is set).
std::string readAheadThreadsFromEnvironment();
