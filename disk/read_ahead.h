// Directories and files read ahead on other threads while the program
// searches the one before: a directory's listing, and for each of its files
// that a search will open, the open descriptor, the stored attributes and
// (for a small file) its bytes. The program asks for them in its order and
// takes them in the same order, so nothing it shows or records changes; the
// threads only save it the waits on the host.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

/// A directory as the directory search keeps it (disk/directory_listing.h).
struct DirectoryListing;

/// One file read ahead.
struct AheadFile {
  int fd = -1;          ///< open for reading (O_RDONLY | O_NONBLOCK | O_NOCTTY), the taker's
  /// Read whole and looked at by a thread with descriptors of its own: no
  /// descriptor comes with it, and its bytes stand for the file at its turn.
  int resident = 0;
  struct stat info{};   ///< the file as its open found it
  int stored = -1;      ///< its user.DOSATTRIB bits, -1 when it has none
  std::string bytes;    ///< its bytes from the start: all of them when `whole`
  int whole = 0;
  int looked = 0;       ///< a thread opened it and took `info`, which stands for it at its turn
  int ownOutput = 0;    ///< it is a file the program writes: to be looked at again at its turn
  uint64_t scanned = 0;  ///< the look that found `pieces` in its bytes (when `whole`); 0 for none
  std::vector<int64_t> pieces;
};

/// The look for a text that a thread makes in the bytes of a file it has
/// read whole, or in a window of a large file that starts at `base`: into
/// `pieces`, the starts in the file of the pieces among the first `looked`
/// bytes in which it begins, as the program's own look at those bytes would
/// find them, using `text` (what it looks for, never changed while a thread
/// may use it). The bytes up to `size` follow them in the file: an
/// occurrence may run on into them (69 of them, for a text of at most a
/// piece, or all up to the end of the file).
using PieceLook = void (*)(const void* text, const unsigned char* bytes, size_t looked, size_t size, int64_t base,
                           std::vector<int64_t>& pieces);

/// Has the threads look with `look` and `text` in every file they read
/// whole from now on; `generation` names the look (0 with `look` null: no
/// more looks).
void setAheadLook(PieceLook look, std::shared_ptr<const void> text, uint64_t generation);

/// Has the threads look, in each directory a walk lists from now on, at
/// the small files whose DOS names match `namePattern` ("" for none), once
/// no listing waits, with the look of setAheadLook: for each file found
/// clean the listing keeps its length, attributes and identity
/// (DirectoryListing::cleanFiles), and the search takes those at its turn.
void lookAtWalkedFiles(const std::string& namePattern);

/// Tells the threads of a file the program has opened for writing (`open`
/// 1) or closed (0), known by its device and inode: one they open is not
/// read ahead but left to be looked at and read at its turn, with all that
/// the program has written to it by then.
void noteOutputFile(dev_t device, ino_t inode, int open);

/// The threads that list directories and read ahead (0: none); a few more
/// may read the groups of a large directory's files.
int readAheadThreadCount();

/// Whether anything is read ahead (threads are asked for, or the host has
/// processors to spare).
int readAheadAvailable();

/// Queues the directory `hostDirectory` to be listed, and its regular files
/// whose DOS names match the DOS name pattern `namePattern` to be opened and
/// read; directories are taken in the order they are queued. Nothing when
/// the window is full of directories or it is queued already.
void readAheadDirectory(const std::string& hostDirectory, const std::string& namePattern);

/// Queues the directory `hostDirectory` to be listed, with the stored
/// attributes of the directories in it, and no file read (a walk of a tree
/// that reads only its directories).
void readAheadListing(const std::string& hostDirectory);

/// Queues the files `hostNames` of the directory `hostDirectory`, which the
/// program has listed and is in, to be opened and read in that order, before
/// any directory it has yet to reach: in the directory open as
/// `directoryFd` (the threads keep a descriptor of their own), or by their
/// paths when it is -1.
void readAheadFiles(const std::string& hostDirectory, std::vector<std::string> hostNames, int directoryFd = -1);

/// Queues the files of `listing`, the program's listing of the directory
/// `hostDirectory`, whose DOS names match `namePattern`, to be opened and
/// read in the order the directory search returns them, as for
/// readAheadDirectory but with no listing made. The listing is read, not
/// changed, by a thread, while the program may learn the attributes of its
/// entries.
void readAheadListedFiles(const std::string& hostDirectory, const std::string& namePattern,
                          std::shared_ptr<const DirectoryListing> listing);

/// At the turn of `l`, a walk's listing: the look at its files that the
/// walk or readAheadListedFiles queued is made, or waited for, so that its
/// clean files are known (DirectoryListing::cleanFiles) before any is taken.
void settleLook(DirectoryListing& l);

/// With no thread, as the walk lists a directory on the program's thread:
/// its files that match the walk's name pattern are looked at there and
/// then, through `l`'s descriptor, as a thread would look at them (the
/// search then needs no descriptor of the directory at its turn, where all
/// were found clean).
void lookAtWalkedListingHere(DirectoryListing& l);

/// Whether `hostDirectory` is queued, listed or for its files (a place
/// looked up and then searched is queued once).
int readAheadQueued(const std::string& hostDirectory);

/// The listing of `hostDirectory`, when it is queued (made by a thread, or
/// now by the caller); null when it is not queued, was taken already or
/// could not be listed. Directories queued before it are dropped: the
/// program goes on in order.
std::shared_ptr<DirectoryListing> takeAheadListing(const std::string& hostDirectory);

/// The file `hostName` of `hostDirectory` when it is queued: 1 and `file`
/// set (read by a thread, or now by the caller), to be given to freeLater
/// once the program is done with it; 0 otherwise. It changes hands whole:
/// the program takes 100,000 of them in a directory.
int takeAheadFile(const std::string& hostDirectory, const std::string& hostName, std::unique_ptr<AheadFile>& file);

/// Waits until the file `hostName` of `hostDirectory` has been read ahead:
/// 1 then, 0 at once when it is not queued (or already taken), or when the
/// window stops the threads short of it. What a test needs to change a file
/// that a thread has certainly read.
int waitForReadAhead(const std::string& hostDirectory, const std::string& hostName);

/// Closes the descriptor `fd` of a file that was read, on a thread when the
/// threads share the program's descriptors (a close of a read file has
/// nothing to report).
void closeLater(int fd);

/// Wakes every read-ahead thread asleep, for it to let go of what it holds
/// of a watch that has ended (disk/change_watch). Never fails.
void wakeReadAheadThreads();

/// With `on` 0 the threads share the program's descriptors even where the
/// host would give them their own (the plain twin of that); with 1 they have
/// their own; -1 as by default (their own, but under ThreadSanitizer).
void setAheadDescriptorsOfTheirOwn(int on);

/// Frees the bytes of a file read ahead, or an object the threads made,
/// once the program is done with them: on a thread when there are any
/// (memory allocated on a thread costs the program more to free).
void freeLater(std::string bytes);
void freeLater(std::shared_ptr<void> object);
void freeLater(std::unique_ptr<AheadFile> file);

/// Drops everything queued and closes what was read ahead (the program waits
/// for a key, its search ends, or it has run out of descriptors).
void stopReadAhead();

/// Stops the threads (at the end of a run); they start again when more is queued.
void endReadAhead();

/// The most read-ahead threads that may be asked for.
constexpr int maxReadAheadThreads = 64;

/// Reads ahead on `count` threads from now on (0: none, everything on the
/// program's own thread; -1: as many as the host's processors allow).
void setReadAheadThreads(int count);

/// Whether the looks at a walk's files are queued as the walk lists their
/// directories (`walk`) and as the search comes near them (`search`); with
/// neither, each is made at its directory's turn, on the program's thread
/// (both 1 by default; a test turns them off).
void setLookQueues(int walk, int search);

/// Sets the threads from TXTFIND_THREADS when it is set; returns "" or a
/// line naming the variable and what is wrong with it (then nothing is set).
std::string readAheadThreadsFromEnvironment();
