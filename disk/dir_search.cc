// The DOS directory search over host directories: the one find-first /
// find-next state, the last listing and its turn, and the attributes of
// the entries it returns.
#include "disk/dir_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "base/cp437.h"
#include "base/errors.h"
#include "disk/directory_listing.h"
#include "disk/dos_names.h"
#include "disk/drives.h"
#include "disk/host_directory.h"
#include "disk/host_spellings.h"
#include "disk/kept_listings.h"
#include "disk/listing_parts.h"
#include "disk/open_releasing.h"

namespace {

using Listing = DirectoryListing;
using Entry = DirectoryListing::Entry;

// The file a look at its attributes opened, kept for the open that follows
// it in a search: the directory search then opens each file it returns
// once, by its name in the listed directory rather than by its whole path
// (or a read-ahead thread opened it, and maybe read it, before).
struct OpenedFile {
  std::string host;
  std::unique_ptr<AheadFile> file;
};
OpenedFile opened;

// A file a thread found clean as the walk listed it, kept in place of an
// opened one: its turn needs no open (keptCleanFile).
struct KeptClean {
  int held = 0;
  std::string host;
  DirectoryListing::CleanFile file;
  uint64_t look = 0;
};
KeptClean keptClean;

void letGoOfOpened() {
  if (!opened.file) return;
  if (opened.file->fd >= 0) close(opened.file->fd);
  freeLater(std::move(opened.file));
}

void keepOpened(const std::string& directory, std::string_view name, std::unique_ptr<AheadFile> file) {
  keptClean.held = 0;
  letGoOfOpened();
  // Once a file of a search: the path is put together in the room of the
  // last one.
  assignHostPathIn(opened.host, directory, name);
  opened.file = std::move(file);
}

struct Search {
  std::shared_ptr<Listing> listing;
  std::vector<uint32_t> matching;  // the entries that match the pattern, in DOS order
  std::string namePattern;         // what `matching` was matched with
  int mask = 0;
  size_t next = 0;
};

Search search;

// The last listing is kept: a search list looks up an entry and then
// searches it, two searches of one directory in a row.
std::shared_ptr<Listing> lastListing;

// The turn of the last listing: it was made, or found unchanged, by the
// search just made, and nothing has been searched, opened or waited for
// since. The search that follows at once takes it without a look at the
// directory; any other step of the disk ends the turn. So a list entry
// looked up and then searched costs one look, and what a search returns
// never depends on how quickly it followed the one before.
int lastListingsTurn = 0;

// The stored attributes of an entry of the listing: a file is opened in the
// listed directory for them, and kept open for the search's own open.
int storedOf(const Listing& l, const Entry& entry) {
  static std::string name;
  name.assign(l.names[entry.host]);
  keptClean.held = 0;
  if (entry.kind == kindFile) {
    if (l.looked.load(std::memory_order_acquire) != 2) settleLook(const_cast<Listing&>(l));
    if (l.looked.load(std::memory_order_acquire) == 2 && !l.cleanFiles.empty()) {
      const DirectoryListing::CleanFile& clean = l.cleanFiles[size_t(&entry - l.entries.data())];
      if (clean.length >= 0) {
        letGoOfOpened();
        assignHostPathIn(keptClean.host, l.directory, name);
        keptClean.file = clean;
        keptClean.look = l.cleanLook;
        keptClean.held = 1;
        return clean.stored;
      }
    }
    std::unique_ptr<AheadFile> file;
    if (takeAheadFile(l.directory, name, file) && (file->fd >= 0 || file->resident)) {
      int stored = file->stored;
      keepOpened(l.directory, name, std::move(file));
      return stored;
    }
    freeLater(std::move(file));
    int fd = l.fd >= 0 ? openat(l.fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd >= 0) {
      file = std::make_unique<AheadFile>();
      file->fd = fd;
      file->stored = storedAttributesOf(fd);
      int stored = file->stored;
      keepOpened(l.directory, name, std::move(file));
      return stored;
    }
  }
  return storedAttributesIn(l.fd, l.directory, name.c_str());
}

uint8_t selectiveOf(const Listing& l, Entry& entry) {
  if (entry.attributes >= 0) return uint8_t(entry.attributes);
  if (entry.selective < 0)
    entry.selective = attributesFor(entry.kind, l.names[entry.host], storedOf(l, entry), 0, nullptr);
  return uint8_t(entry.selective);
}

uint8_t attributesOf(const Listing& l, Entry& entry) {
  if (entry.attributes < 0) {
    std::string name(l.names[entry.host]);
    // A listing a thread made holds no descriptor of its directory.
    auto writable = [&] {
      return l.fd >= 0 ? faccessat(l.fd, name.c_str(), W_OK, 0) == 0
                       : access(hostPathIn(l.directory, name).c_str(), W_OK) == 0;
    };
    entry.attributes = attributesFor(entry.kind, name, storedOf(l, entry), 1, writable);
  }
  return uint8_t(entry.attributes);
}

[[noreturn]] void raiseListingError(const HostPath& directory, int error) {
  raiseError(error == ENOENT || error == ENOTDIR ? errorPathNotFound : errorPathFileAccess,
             directory.dosFull + ": " + strerror(error));
}

// Makes `listing` the last listing, whose turn it now is; only the last
// listing keeps its directory open.
const std::shared_ptr<Listing>& keepLast(std::shared_ptr<Listing> listing) {
  if (lastListing != listing) {
    if (lastListing && lastListing->fd >= 0) {
      close(lastListing->fd);
      lastListing->fd = -1;
    }
    // (Made by a thread: freed by one.)
    if (lastListing && lastListing->readAhead) freeLater(std::move(lastListing));
    lastListing = std::move(listing);
  }
  lastListingsTurn = 1;
  return lastListing;
}

// Lists the directory of the DOS pattern `pattern` (its last name, the name
// pattern, goes to `namePattern`), or gives the last listing again while
// the directory is unchanged. The walk of a tree looks at each directory at
// its turn as a search does: a directory gone or changed since a thread
// listed it is listed again (or left out) as the walk without threads
// finds it.
// `walking` 1: for the walk itself, which keeps the listings it makes and
// never has one kept for the directory it lists.
std::shared_ptr<Listing> listingOf(const std::string& pattern, std::string& namePattern, int walking = 0) {
  const int turn = lastListingsTurn;
  lastListingsTurn = 0;
  // The directory's own name is not looked up before it is opened: only a
  // name that does not open as spelled is looked for another way.
  HostPath directory = resolveDirectoryOf(pattern, namePattern, 0);
  // The search that follows at once the one that made or checked the last
  // listing takes it as it stands.
  if (turn && lastListing && lastListing->settled && lastListing->directory == directory.host) return lastListing;
  // As the walk of a tree listed it. With no thread to read its files, the
  // look at the directory opens it, for the files to be opened in it.
  std::shared_ptr<Listing> walked = walking ? nullptr : takeWalkListing(pattern, directory.host);
  // (One whose files were all found clean as it was listed needs no
  // descriptor: its stat below tells.)
  const int walkedClean = walked && walked->looked.load(std::memory_order_acquire) == 2 && walked->everyFileClean;
  if (walked && !readAheadAvailable() && !walkedClean) {
    struct stat opened;
    const int fd = openReleasing(directory.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &opened) == 0 && listingStands(*walked, directory.host, opened)) {
      walked->fd = fd;
      return keepLast(std::move(walked));
    }
    if (fd >= 0) close(fd);
    walked.reset();
  }
  // A directory a thread listed comes whole, in order, made on that thread.
  std::shared_ptr<Listing> ahead = walked ? nullptr : takeAheadListing(directory.host);
  // A listing made before this search's turn stands only while the
  // directory is as it was then: the search is made now, and a directory
  // gone or changed since is listed again (or fails) as a search made
  // now would. One stat of it tells; with no listing to stand, the
  // directory is listed at once.
  if (walked || ahead || (lastListing && lastListing->directory == directory.host)) {
    // One watched since it was made, with no change told on its way, needs
    // no look.
    auto unchanged = [&](const std::shared_ptr<Listing>& l) {
      return l && l->directory == directory.host && unchangedSinceWatched(l->watched);
    };
    if (unchanged(lastListing)) return keepLast(lastListing);
    if (unchanged(walked)) return keepLast(std::move(walked));
    if (unchanged(ahead)) return keepLast(std::move(ahead));
    struct stat atTurn;
    const int looked = stat(directory.host.c_str(), &atTurn) == 0 && S_ISDIR(atTurn.st_mode);
    if (looked && lastListing && listingStands(*lastListing, directory.host, atTurn)) return keepLast(lastListing);
    if (walked && looked && listingStands(*walked, directory.host, atTurn)) return keepLast(std::move(walked));
    if (ahead && looked && listingStands(*ahead, directory.host, atTurn)) return keepLast(std::move(ahead));
    if (walked && walked->readAhead) freeLater(std::move(walked));
    if (ahead) freeLater(std::move(ahead));
  }
  struct stat info;
  int fd = openReleasing(directory.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && !directory.checked) {
    directory = resolveDirectoryOf(pattern, namePattern, 1);
    fd = openReleasing(directory.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) raiseListingError(directory, errno);
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    raiseListingError(directory, error);
  }
  if (lastListing && listingStands(*lastListing, directory.host, info)) {
    close(fd);
    return keepLast(lastListing);
  }
  const WatchMark watched = watchBeforeReading(directory.host, info);
  std::shared_ptr<Listing> listing;
  try {
    listing = startDirectoryListing(directory.host, info);
    listing->watched = watched;
  } catch (const RunTimeError&) {
    close(fd);
    throw;
  }
  // The listing closes the directory from here on, a failure included.
  listing->fd = fd;
  // A large directory is named and ordered on helpers while it is read.
  if (!listInParts(fd, *listing, readAheadThreadCount())) raiseListingError(directory, errno);
  return keepLast(std::move(listing));
}

// Starts `started` afresh; its vector keeps its room (a search of a tree
// starts one for every directory).
void startSearch(Search& started, const std::string& pattern, int mask) {
  std::shared_ptr<Listing> before = std::move(started.listing);
  started.next = 0;
  std::string namePattern;
  if (!pattern.empty() && (pattern.back() == ':' || pattern.back() == '\\'))
    started.listing = listingOf(pattern + "*.*", namePattern);
  else
    started.listing = listingOf(pattern, namePattern);
  started.mask = mask;
  // A place looked up and then searched matches the same listing (which
  // never changes once made) with the same names twice in a row: 100,000
  // names are matched once.
  if (started.listing == before && namePattern == started.namePattern) return;
  before.reset();
  started.matching.clear();
  started.namePattern = namePattern;
  const Listing& l = *started.listing;
  started.matching.reserve(l.entries.size());
  const NamePattern taken = namePatternOf(namePattern);
  for (uint32_t i = 0; i < l.entries.size(); ++i)
    if (nameMatches(l.names[l.entries[i].dos], taken)) started.matching.push_back(i);
}

// The next entry that the mask lets through; "" at the end.
std::string nextMatch(Search& s) {
  // Only these bits of an entry need the same bit in the mask.
  constexpr uint8_t selective = attrHidden | attrSystem | attrDirectory;
  Listing& l = *s.listing;
  while (s.next < s.matching.size()) {
    Entry& entry = l.entries[s.matching[s.next++]];
    if (selectiveOf(l, entry) & selective & ~s.mask) continue;
    return std::string(l.names[entry.dos]);
  }
  return "";
}

// Where the host spells a directory otherwise than its DOS path ("a0" for
// A0), the search of its place later opens it where the walk found it
// here, as the full resolution of its path would: only where its DOS name
// is spelled on the host as it stands (not a cleaned "END." found as END,
// which another entry may share), so that resolution finds it first.
void rememberSpellings(Listing& l, const std::string& pattern, const std::vector<const Entry*>& subdirectories) {
  if (pattern.size() < 3 || pattern[1] != ':' || pattern[2] != '\\') return;
  std::string last;
  const SpelledDirectory* here = rememberedDirectory(pattern);
  const int spelledOtherwise = here || !hostSpellsAsItsNames(pattern, l.directory);
  std::string parentDos;  // the DOS path of this directory, as resolved
  if (here) parentDos = here->dosFull;
  try {
    if (spelledOtherwise && !here) {
      // (The directory the walk starts from.)
      HostPath resolved = resolveDirectoryOf(pattern, last, 1);
      if (resolved.host == l.directory)
        rememberDirectory(pattern, resolved.dosFull, l.directory, 0);
      parentDos = resolved.dosFull;
    }
    for (const Entry* entry : subdirectories) {
      const std::string_view dos = l.names[entry->dos];
      const std::string_view host = l.names[entry->host];
      if ((!spelledOtherwise && host == dos) || dosNameToHost(std::string(dos)) != host) continue;
      if (parentDos.empty()) parentDos = resolveDirectoryOf(pattern, last, 1).dosFull;
      std::string dosDirectory = pattern;
      dosDirectory += dos;
      dosDirectory += '\\';
      std::string dosFull = parentDos;
      if (dosFull.back() != '\\') dosFull += '\\';
      dosFull += dos;
      const std::string hostDirectory = hostPathIn(l.directory, host);
      rememberDirectory(dosDirectory, dosFull, hostDirectory, hostSpellsAsItsNames(dosDirectory, hostDirectory));
    }
  } catch (const RunTimeError&) {
    // (Gone since it was listed: its place is resolved at its turn.)
  }
}

}  // namespace

std::string findFirstEntry(const std::string& pattern, int mask) {
  startSearch(search, pattern, mask);
  // The files of a large directory that no thread has read are read ahead
  // now, in the order the search returns them.
  const Listing& l = *search.listing;
  if (!l.readAhead && search.matching.size() > 16 && readAheadAvailable() && !readAheadQueued(l.directory)) {
    std::vector<std::string> files;
    files.reserve(search.matching.size());
    for (uint32_t i : search.matching)
      if (l.entries[i].kind == kindFile) files.emplace_back(l.names[l.entries[i].host]);
    readAheadFiles(l.directory, std::move(files), l.fd);
  }
  return nextMatch(search);
}

std::string findNextEntry() { return nextMatch(search); }

const AheadFile* openedFile(const std::string& hostPath) {
  return opened.file && opened.host == hostPath ? opened.file.get() : nullptr;
}

const AheadFile* openedFile() { return opened.file.get(); }

const DirectoryListing::CleanFile* keptCleanFile(const std::string& hostPath, uint64_t look) {
  if (!keptClean.held || keptClean.look != look || keptClean.host != hostPath) return nullptr;
  return &keptClean.file;
}

void letGoOfOpenedFile() {
  keptClean.held = 0;
  if (!opened.file) return;
  if (opened.file->fd >= 0) closeLater(std::exchange(opened.file->fd, -1));
  freeLater(std::move(opened.file));
}

int takeOpenedFile(const std::string& hostPath, std::unique_ptr<AheadFile>& file) {
  if (!opened.file || opened.host != hostPath) return 0;
  file = std::move(opened.file);
  return 1;
}

void endListingTurn() { lastListingsTurn = 0; }

void readAheadPlace(const std::string& place) {
  if (!readAheadAvailable()) return;
  std::string namePattern;
  std::string directory = hostDirectoryAsSpelled(place, namePattern);
  if (directory.empty()) return;
  // Listed by the walk: only its files are read ahead.
  if (std::shared_ptr<const Listing> walked = comingWalkListing(place, directory))
    readAheadListedFiles(directory, namePattern, std::move(walked));
  else
    readAheadDirectory(directory, namePattern);
}

void watchTreeAt(const std::string& listing) {
  endChangeWatch();
  // The watches cost the threads more than the stats cost the program's
  // thread where fewer than four threads list and read: on four processors
  // (three threads) the tree search took 0.375 s with them, 0.363 s
  // without; on five, 0.295 s with them and 0.321 s without.
  constexpr int watchingThreadsLeast = 4;
  if (!readAheadAvailable() || readAheadThreadCount() < watchingThreadsLeast) return;
  // Where the host spells it: C:\INCLUDE is most often "include".
  std::string namePattern;
  try {
    startChangeWatch(resolveDirectoryOf(listing, namePattern, 1).host);
  } catch (const RunTimeError&) {
    // (Not there: the walk says so as it lists it.)
  }
}

void readAheadSubdirectories(const std::string& listing) {
  if (!readAheadAvailable()) return;
  std::string namePattern;
  std::string directory = hostDirectoryAsSpelled(listing, namePattern);
  if (!directory.empty()) readAheadListing(directory);
}

std::vector<std::string> plainSubdirectories(const std::string& directory, std::string& identity,
                                             std::shared_ptr<DirectoryListing>* listed) {
  std::string pattern = directory;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != ':') pattern += '\\';
  std::string namePattern;
  std::shared_ptr<Listing> listing = listingOf(pattern, namePattern, 1);
  identity = listing->identity;
  if (listed) *listed = listing;
  std::vector<std::string> names;
  std::vector<const Entry*> subdirectories;
  // The directories come first in the listing; a file's attributes are
  // never exactly 10h, so no file is looked at.
  for (Entry& entry : listing->entries) {
    if (!entry.isDirectory) break;
    if (attributesOf(*listing, entry) != attrDirectory) continue;
    names.emplace_back(listing->names[entry.dos]);
    subdirectories.push_back(&entry);
  }
  rememberSpellings(*listing, pattern, subdirectories);
  return names;
}
