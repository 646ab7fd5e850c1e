// What a directory's listing is and how it is made: its entries in the
// order DOS returns them, their names in one buffer, made on whichever
// thread listed the directory (the program's own, or a read-ahead thread).
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disk/attributes.h"
#include "disk/change_watch.h"
#include "disk/dos_names.h"
#include "disk/host_directory.h"

/// One directory listed whole, in DOS order, with what is known of each
/// entry's attributes.
struct DirectoryListing {
  /// The names of a listing, in one buffer (one allocation for the whole
  /// directory rather than three strings an entry: with 100,000 long names
  /// the allocations and frees cost more than the sort).
  struct Names {
    std::string bytes;

    struct Ref {
      uint32_t at = 0, length = 0;
    };
    /// Where `name`, added at the end, stands.
    Ref add(std::string_view name);
    /// The name at `ref`.
    std::string_view operator[](Ref ref) const { return std::string_view(bytes).substr(ref.at, ref.length); }
  };

  struct Entry {
    Names::Ref host;
    Names::Ref dos;       ///< hostNameToDos(host), cleaned: what the search returns
    Names::Ref upperDos;  ///< dosUpperCase(dos): what orders it
    bool isDirectory = false;
    bool cleaned = false;  ///< `dos` lost trailing blanks or a dot of the host's name
    EntryKind kind = kindOther;
    int selective = -1;   ///< the attributes but for the host's read-only bit; -1 until read
    int attributes = -1;  ///< all of them; -1 until read
  };

  DirectoryListing() = default;
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  ~DirectoryListing();

  int fd = -1;            ///< the directory, open while the listing is in use
  std::string directory;  ///< host directory
  std::string identity;   ///< its device and inode
  timespec modified{};
  int settled = 0;        ///< made long enough after the directory's last change
  int readAhead = 0;      ///< a read-ahead thread listed it, and read its files
  int cleanedAny = 0;     ///< an entry's name was cleaned (Entry::cleaned)
  WatchMark watched;      ///< the watch of its directory it was made under
  Names names;
  std::vector<Entry> entries;

  /// What a thread found of a file of a walk's listing before the search
  /// came to it (disk/read_ahead): read whole, the look `cleanLook` found
  /// no piece holding the text in its `length` bytes.
  struct CleanFile {
    int64_t length = -1;  ///< -1: not such a file
    int stored = -1;      ///< its user.DOSATTRIB bits, -1 for none
    dev_t device = 0;     ///< the file, to know one this program writes at its turn
    ino_t inode = 0;
  };
  /// By entry, once `looked` is 2; empty when none was found clean.
  std::vector<CleanFile> cleanFiles;
  uint64_t cleanLook = 0;
  std::string cleanPattern;  ///< the DOS name pattern of the files looked at
  int everyFileClean = 0;    ///< every file that matches it was found clean
  /// 0: its files not looked at; 4: a look is queued (its files are those
  /// that match `cleanPattern`); 1: a thread looks at them; 2: done; 3: left
  /// to the search, which came to it first.
  std::atomic<int> looked{0};
};

/// The identity of a directory by its stat `info` (device and inode), as a
/// listing keeps it.
std::string directoryIdentity(const struct stat& info);

/// A listing of `hostDirectory` as its stat `info` finds it, with no entries
/// yet; never fails.
std::shared_ptr<DirectoryListing> startDirectoryListing(const std::string& hostDirectory, const struct stat& info);

/// Adds the host entry `name` of host type `type` to `listing` ("." and ".."
/// are left out); `stored` is a directory's user.DOSATTRIB bits when asked
/// (-1: none), -2 when not. A link, or an entry of no type, is looked at.
void addListingEntry(DirectoryListing& listing, const char* name, unsigned char type, int stored = -2);

/// Puts the entries of `listing` in DOS order: directories first, then
/// files, each in the byte order of their upper-case DOS names.
void sortInDosOrder(DirectoryListing& listing);

/// Lists as the host spells it every name that cleaning (trailing blanks, a
/// trailing dot) made equal to another entry's, so that each opens as
/// itself; whether any changed (the entries are then out of order). The
/// sort does this itself; the merge of a large directory's parts asks again.
int spellApartNamesCleanedAlike(DirectoryListing& listing);

/// The bytes `from` to `from + 7` of `name` as one big-endian word, zeros
/// past its end: words compared in turn order names as their bytes do (a
/// name holds no NUL).
uint64_t orderWord(std::string_view name, size_t from);

/// Whether `a` comes before `b` in DOS order, their names in `names`: a
/// total order over the entries of one directory.
bool entriesInDosOrder(const DirectoryListing::Names& names, const DirectoryListing::Entry& a,
                       const DirectoryListing::Entry& b);

/// Whether `listing` stands for `hostDirectory` as its stat `info` finds it
/// now: made settled, of the same directory, unchanged since.
int listingStands(const DirectoryListing& listing, const std::string& hostDirectory, const struct stat& info);

/// The host names of the regular files of `listing` whose DOS names match
/// `namePattern` (none when it is empty), in the order the directory search
/// returns them.
std::vector<std::string> matchingFiles(const DirectoryListing& listing, const std::string& namePattern);

/// Whether the entry `entry` of `listing` is a regular file whose DOS name
/// matches `pattern`: one of matchingFiles's.
bool isMatchingFile(const DirectoryListing& listing, const DirectoryListing::Entry& entry, const NamePattern& pattern);

/// The listing of `hostDirectory` from its stat and entries, made whole on
/// the calling thread; `files` gets the host names of its regular files
/// whose DOS names match `namePattern` (none when it is empty), in the order
/// the directory search returns them.
std::shared_ptr<DirectoryListing> makeDirectoryListing(const std::string& hostDirectory, const struct stat& info,
                                                      const std::vector<HostEntry>& entries,
                                                      const std::string& namePattern, std::vector<std::string>& files);
