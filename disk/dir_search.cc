// The DOS directory search over host directories: pattern matching, the
// attributes of host entries, and the one find-first / find-next state.
#include "disk/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ctime>
#include <memory>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "base/errors.h"
#include "disk/drives.h"
#include "disk/read_ahead.h"

namespace {

// Compares one part (name or extension) as DOS does: position by position,
// the shorter padded with blanks; "?" takes any character, "*" the rest.
bool partMatches(std::string_view name, std::string_view pattern) {
  size_t length = std::max(name.size(), pattern.size());
  for (size_t i = 0; i < length; ++i) {
    uint8_t p = i < pattern.size() ? uint8_t(pattern[i]) : ' ';
    uint8_t n = i < name.size() ? uint8_t(name[i]) : ' ';
    if (p == '*') return true;
    if (p == '?') continue;
    if (dosUpperByte(p) != dosUpperByte(n)) return false;
  }
  return true;
}

void splitAtLastDot(std::string_view s, std::string_view& name, std::string_view& extension) {
  size_t dot = s.rfind('.');
  name = dot == std::string_view::npos ? s : s.substr(0, dot);
  extension = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
}

// The bits that Wine, dosemu and Samba keep in user.DOSATTRIB: the text
// "0x22" (Samba puts the same text, NUL-ended, before its binary part).
int parseStoredAttributes(char* value, ssize_t size) {
  if (size < 3) return -1;
  value[size] = 0;
  if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return -1;
  char* end;
  unsigned long bits = strtoul(value + 2, &end, 16);
  if (end == value + 2) return -1;
  return int(bits & 0xFF);
}

int storedAttributes(const std::string& hostPath) {
  char value[256];
  return parseStoredAttributes(value, getxattr(hostPath.c_str(), "user.DOSATTRIB", value, sizeof value - 1));
}

int storedAttributesOf(int fd) {
  char value[256];
  return parseStoredAttributes(value, fgetxattr(fd, "user.DOSATTRIB", value, sizeof value - 1));
}

// The file a look at its attributes opened, kept for the open that follows
// it in a search: the directory search then opens each file it returns
// once, by its name in the listed directory rather than by its whole path
// (or a read-ahead thread opened it, and maybe read it, before).
struct OpenedFile {
  std::string host;
  AheadFile file;
};
OpenedFile opened;

void keepOpened(const std::string& directory, std::string_view name, AheadFile file) {
  if (opened.file.fd >= 0) close(opened.file.fd);
  // Once a file of a search: the path is put together in the room of the
  // last one.
  if (directory == "/")
    opened.host.clear();
  else
    opened.host.assign(directory);
  opened.host += '/';
  opened.host += name;
  opened.file = std::move(file);
}

// The names of a listing live in one buffer (one allocation for the whole
// directory rather than three strings an entry: with 100,000 long names the
// allocations and frees cost more than the sort).
struct Names {
  std::string bytes;

  struct Ref {
    uint32_t at = 0, length = 0;
  };
  Ref add(const std::string& name) {
    Ref ref{uint32_t(bytes.size()), uint32_t(name.size())};
    bytes += name;
    return ref;
  }
  std::string_view operator[](Ref ref) const {
    return std::string_view(bytes).substr(ref.at, ref.length);
  }
};

// What the host says an entry is, as the attributes start from it.
enum Kind : uint8_t { kindDirectory, kindFile, kindOther };

struct Entry {
  Names::Ref host;
  Names::Ref dos;       // hostNameToDos(host): what the search returns
  Names::Ref upperDos;  // dosUpperCase(dos): what orders it
  bool isDirectory = false;
  Kind kind = kindOther;
  int selective = -1;   // the attributes but for the host's read-only bit; -1 until read
  int attributes = -1;  // all of them; -1 until read
};

// DOS lists the directories before the files, each group in the byte order
// of the upper-case names; equal upper-case names ("a.txt", "A.TXT") fall
// back on their own bytes so that the order never depends on the host's.
bool inDosOrder(const Names& names, const Entry& a, const Entry& b) {
  if (a.isDirectory != b.isDirectory) return a.isDirectory;
  if (int c = names[a.upperDos].compare(names[b.upperDos])) return c < 0;
  if (int c = names[a.dos].compare(names[b.dos])) return c < 0;
  return names[a.host] < names[b.host];
}

// The sort below moves small keys and compares 16 bytes of the upper-case
// names as two integers; only entries that agree on them go on to the next
// 16 (a name holds no NUL, so the zero padding of a shorter name sorts it
// first, as the string compare does). Over 100,000 names this took a
// quarter to a half of the time of a plain sort by inDosOrder.
struct SortKey {
  uint64_t high, low;
  uint32_t index;
};
using SortKeys = std::vector<SortKey>::iterator;

uint64_t bytesAt(std::string_view s, size_t from) {
  uint64_t word = 0;
  for (size_t k = from; k < from + 8; ++k) word = word << 8 | (k < s.size() ? uint8_t(s[k]) : 0);
  return word;
}

// Sorts the keys of entries of one group that agree on `depth` bytes.
void sortFrom(SortKeys begin, SortKeys end, size_t depth, const Names& names,
              const std::vector<Entry>& entries) {
  for (SortKeys key = begin; key != end; ++key) {
    std::string_view name = names[entries[key->index].upperDos];
    key->high = bytesAt(name, depth);
    key->low = bytesAt(name, depth + 8);
  }
  std::sort(begin, end, [](const SortKey& a, const SortKey& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  });
  for (SortKeys run = begin; run != end;) {
    SortKeys runEnd = run + 1;
    while (runEnd != end && runEnd->high == run->high && runEnd->low == run->low) ++runEnd;
    if (runEnd - run > 1) {
      if (entries[run->index].upperDos.length <= depth + 16)  // the same upper-case name
        std::sort(run, runEnd, [&](const SortKey& a, const SortKey& b) {
          return inDosOrder(names, entries[a.index], entries[b.index]);
        });
      else
        sortFrom(run, runEnd, depth + 16, names, entries);
    }
    run = runEnd;
  }
}

// Puts `entries` in DOS order: the moves follow the sort, so that find-next
// then walks the entries in memory order.
void sortInDosOrder(const Names& names, std::vector<Entry>& entries) {
  std::vector<SortKey> keys(entries.size());
  for (uint32_t i = 0; i < keys.size(); ++i) keys[i].index = i;
  SortKeys files = std::partition(keys.begin(), keys.end(), [&entries](const SortKey& key) {
    return entries[key.index].isDirectory;
  });
  sortFrom(keys.begin(), files, 0, names, entries);
  sortFrom(files, keys.end(), 0, names, entries);
  std::vector<Entry> sorted;
  sorted.reserve(keys.size());
  for (const SortKey& key : keys) sorted.push_back(entries[key.index]);
  entries = std::move(sorted);
}

}  // namespace

// One directory listed whole, in DOS order, with what is known of each
// entry's attributes. The last listing is kept: a search list looks up an
// entry and then searches it, two searches of one directory in a row.
struct DirectoryListing {
  DirectoryListing() = default;
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  ~DirectoryListing() {
    if (fd >= 0) close(fd);
  }
  int fd = -1;            // the directory, open while the listing is in use
  std::string directory;  // host directory
  std::string identity;   // its device and inode
  timespec modified{};
  int settled = 0;        // it was made long enough after the directory's last change
  int readAhead = 0;      // a read-ahead thread listed it, and read its files
  long checkedMs = 0;     // when it was made, or last found unchanged
  Names names;
  std::vector<Entry> entries;
};

namespace {

using Listing = DirectoryListing;

struct Search {
  std::shared_ptr<Listing> listing;
  std::vector<uint32_t> matching;  // the entries that match the pattern, in DOS order
  int mask = 0;
  size_t next = 0;
};

Search search;
std::shared_ptr<Listing> lastListing;

// A listing made within this long of the directory's last change may miss
// an entry made in the same clock tick, so it is not used again.
constexpr long settleSeconds = 2;

// How long a listing stands, once made or found unchanged, for the searches
// of one turn (a list entry looked up, then searched).
constexpr long freshMs = 100;

long coarseMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::string hostPathIn(const std::string& directory, std::string_view name) {
  std::string path = directory == "/" ? "" : directory;
  path += '/';
  path += name;
  return path;
}

Kind kindOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return kindDirectory;
  if (S_ISREG(info.st_mode)) return kindFile;
  return kindOther;
}

// The attributes of an entry of kind `kind`: with `readOnly` 0 the host's
// write permission is not asked (the mask of a search never needs it).
uint8_t attributesFor(Kind kind, std::string_view hostName, int stored, int readOnly,
                      const std::function<bool()>& writable) {
  uint8_t attributes = kind == kindDirectory ? attrDirectory : kind == kindFile ? attrArchive : attrSystem;
  if (!hostName.empty() && hostName[0] == '.') attributes |= attrHidden;
  if (stored >= 0) {
    constexpr uint8_t kept = attrReadOnly | attrHidden | attrSystem | attrArchive;
    return uint8_t((attributes & ~kept) | (stored & kept));
  }
  // Only a file is read-only by its host permissions: most directories a
  // user searches (the system's own) are not the user's to write, and a
  // read-only directory would never be descended into.
  if (readOnly && kind == kindFile && !writable()) attributes |= attrReadOnly;
  return attributes;
}

// The stored attributes of an entry of the listing: a file is opened in the
// listed directory for them, and kept open for the search's own open.
int storedOf(const Listing& l, const Entry& entry) {
  static std::string name;
  name.assign(l.names[entry.host]);
  if (entry.kind == kindFile) {
    AheadFile file;
    if (takeAheadFile(l.directory, name, file) && file.fd >= 0) {
      int stored = file.stored;
      keepOpened(l.directory, name, std::move(file));
      return stored;
    }
    int fd = l.fd >= 0 ? openat(l.fd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd >= 0) {
      file = AheadFile{};
      file.fd = fd;
      file.stored = storedAttributesOf(fd);
      int stored = file.stored;
      keepOpened(l.directory, name, std::move(file));
      return stored;
    }
  }
  return storedAttributes(hostPathIn(l.directory, name));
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

void addEntry(Listing& listing, const std::string& directory, const char* name, unsigned char type,
              int stored = -2) {
  std::string host = name;
  if (host == "." || host == "..") return;
  // A DOS name never ends in a blank or a dot: a host's "END." is listed as
  // END, as DOS lists it (it opens again either way).
  std::string dos(cleanedNameView(hostNameToDos(host)));
  std::string upperDos = dosUpperCase(dos);
  Entry entry;
  entry.host = listing.names.add(host);
  entry.dos = dos == host ? entry.host : listing.names.add(dos);
  entry.upperDos = upperDos == dos ? entry.dos : listing.names.add(upperDos);
  // The order needs to know the directories before any entry is returned.
  // The host's entry type tells that without a stat, except for a link
  // (which counts as what it points to) or on a file system that gives no
  // type; there the stat is done now.
  if (type == DT_LNK || type == DT_UNKNOWN) {
    struct stat target;
    entry.kind = stat(hostPathIn(directory, host).c_str(), &target) == 0 ? kindOf(target) : kindOther;
  } else {
    entry.kind = type == DT_DIR ? kindDirectory : type == DT_REG ? kindFile : kindOther;
  }
  entry.isDirectory = entry.kind == kindDirectory;
  // A directory's attributes are its stored ones over the host's: when a
  // thread has asked for them, nothing more is asked.
  if (entry.isDirectory && stored != -2) entry.attributes = attributesFor(kindDirectory, host, stored, 1, nullptr);
  listing.entries.push_back(entry);
}

[[noreturn]] void raiseListingError(const HostPath& directory, int error) {
  raiseError(error == ENOENT || error == ENOTDIR ? errorPathNotFound : errorPathFileAccess,
             directory.dosFull + ": " + strerror(error));
}

// Lists the directory of the DOS pattern `pattern` (its last name, the name
// pattern, goes to `namePattern`), or gives the last listing again while
// the directory is unchanged.
std::shared_ptr<Listing> listingOf(const std::string& pattern, std::string& namePattern) {
  // The directory's own name is not looked up before it is opened: only a
  // name that does not open as spelled is looked for another way.
  HostPath directory = resolveDirectoryOf(pattern, namePattern, 0);
  // A listing made before this search's turn stands only while the
  // directory is as it was then: the search is made now, and a directory
  // gone or changed since is listed again (or fails) as a search made
  // now would. One stat of it tells; a listing made within a clock tick of
  // the directory's last change is never taken on trust.
  struct stat atTurn;
  auto unchangedSince = [&](const Listing& l) {
    return l.settled && l.directory == directory.host && l.modified.tv_sec == atTurn.st_mtim.tv_sec &&
           l.modified.tv_nsec == atTurn.st_mtim.tv_nsec &&
           l.identity == std::to_string(atTurn.st_dev) + ":" + std::to_string(atTurn.st_ino);
  };
  // A search that follows one of the same directory at once (a search list
  // looks an entry up, then searches it: one turn) uses its listing.
  const long nowMs = coarseMilliseconds();
  if (lastListing && lastListing->settled && lastListing->directory == directory.host &&
      nowMs - lastListing->checkedMs < freshMs)
    return lastListing;
  const int looked = stat(directory.host.c_str(), &atTurn) == 0 && S_ISDIR(atTurn.st_mode);
  if (looked && lastListing && unchangedSince(*lastListing)) {
    lastListing->checkedMs = nowMs;
    return lastListing;
  }
  // A directory a thread listed comes whole, in order, made on that thread.
  if (std::shared_ptr<Listing> ahead = takeAheadListing(directory.host)) {
    if (looked && unchangedSince(*ahead)) {
      ahead->checkedMs = nowMs;
      if (lastListing && lastListing->fd >= 0) {
        close(lastListing->fd);
        lastListing->fd = -1;
      }
      if (lastListing && lastListing->readAhead) freeLater(std::move(lastListing));
      lastListing = ahead;
      return ahead;
    }
    freeLater(std::move(ahead));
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
  std::string identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int settled = now.tv_sec - info.st_mtim.tv_sec >= settleSeconds;
  if (lastListing && settled && lastListing->directory == directory.host && lastListing->identity == identity &&
      lastListing->modified.tv_sec == info.st_mtim.tv_sec &&
      lastListing->modified.tv_nsec == info.st_mtim.tv_nsec) {
    close(fd);
    return lastListing;
  }
  // Only the last listing keeps its directory open.
  if (lastListing && lastListing->fd >= 0) {
    close(lastListing->fd);
    lastListing->fd = -1;
  }

  auto listing = std::make_shared<Listing>();
  listing->directory = directory.host;
  listing->identity = identity;
  listing->modified = info.st_mtim;
  listing->settled = settled;
  listing->checkedMs = nowMs;
  if (!readDirectoryEntries(fd, [&](const char* name, unsigned char type) {
        addEntry(*listing, directory.host, name, type);
      })) {
    int error = errno;
    close(fd);
    raiseListingError(directory, error);
  }
  listing->fd = fd;
  sortInDosOrder(listing->names, listing->entries);
  lastListing = listing;
  return listing;
}


// Starts `started` afresh; its vector keeps its room (a search of a tree
// starts one for every directory).
void startSearch(Search& started, const std::string& pattern, int mask, int wholeDirectory) {
  started.listing.reset();
  started.matching.clear();
  started.next = 0;
  std::string namePattern;
  if (wholeDirectory && !pattern.empty() && (pattern.back() == ':' || pattern.back() == '\\'))
    started.listing = listingOf(pattern + "*.*", namePattern);
  else
    started.listing = listingOf(pattern, namePattern);
  started.mask = mask;
  const Listing& l = *started.listing;
  started.matching.reserve(l.entries.size());
  for (uint32_t i = 0; i < l.entries.size(); ++i)
    if (nameMatchesPattern(l.names[l.entries[i].dos], namePattern)) started.matching.push_back(i);
}

// The next entry that the mask lets through, its attributes in `attributes`
// when `wanted` (the read-only bit costs a look at the host); "" at the end.
std::string nextMatch(Search& s, uint8_t& attributes, int wanted = 0) {
  // Only these bits of an entry need the same bit in the mask.
  constexpr uint8_t selective = attrHidden | attrSystem | attrDirectory;
  Listing& l = *s.listing;
  while (s.next < s.matching.size()) {
    Entry& entry = l.entries[s.matching[s.next++]];
    if (selectiveOf(l, entry) & selective & ~s.mask) continue;
    attributes = wanted ? attributesOf(l, entry) : selectiveOf(l, entry);
    return std::string(l.names[entry.dos]);
  }
  return "";
}

}  // namespace

std::shared_ptr<DirectoryListing> makeDirectoryListing(const std::string& hostDirectory, const struct stat& info,
                                                      const std::vector<AheadEntry>& entries,
                                                      const std::string& namePattern, std::vector<std::string>& files) {
  auto listing = std::make_shared<Listing>();
  listing->directory = hostDirectory;
  listing->identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  listing->modified = info.st_mtim;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  listing->settled = now.tv_sec - info.st_mtim.tv_sec >= settleSeconds;
  listing->readAhead = 1;
  listing->names.bytes.reserve(entries.size() * 16);
  listing->entries.reserve(entries.size());
  for (const AheadEntry& entry : entries)
    addEntry(*listing, hostDirectory, entry.name.c_str(), entry.type, entry.stored);
  sortInDosOrder(listing->names, listing->entries);
  if (!namePattern.empty())
    for (const Entry& entry : listing->entries)
      if (entry.kind == kindFile && nameMatchesPattern(listing->names[entry.dos], namePattern))
        files.emplace_back(listing->names[entry.host]);
  return listing;
}

bool nameMatchesPattern(std::string_view name, std::string_view pattern) {
  // Compared in the form in which a path names them, so that whatever the
  // search finds opens ("A.TXT." is A.TXT there).
  std::string_view nameBase, nameExtension, patternBase, patternExtension;
  splitAtLastDot(cleanedNameView(name), nameBase, nameExtension);
  splitAtLastDot(cleanedNameView(pattern), patternBase, patternExtension);
  return partMatches(nameBase, patternBase) && partMatches(nameExtension, patternExtension);
}

uint8_t hostAttributes(const std::string& hostPath, const std::string& hostName) {
  struct stat info;
  // A broken link, or an entry gone since it was listed, is a system entry,
  // as a device, FIFO or socket is.
  Kind kind = stat(hostPath.c_str(), &info) == 0 ? kindOf(info) : kindOther;
  return attributesFor(kind, hostName, storedAttributes(hostPath), 1,
                       [&] { return access(hostPath.c_str(), W_OK) == 0; });
}

std::string findFirstEntry(const std::string& pattern, int mask) {
  startSearch(search, pattern, mask, 1);
  // The files of a large directory that no thread has read are read ahead
  // now, in the order the search returns them.
  const Listing& l = *search.listing;
  if (!l.readAhead && search.matching.size() > 16 && readAheadAvailable()) {
    std::vector<std::string> files;
    for (uint32_t i : search.matching)
      if (l.entries[i].kind == kindFile) files.emplace_back(l.names[l.entries[i].host]);
    readAheadFiles(l.directory, files);
  }
  uint8_t attributes;
  return nextMatch(search, attributes);
}

std::string findNextEntry() {
  uint8_t attributes;
  return nextMatch(search, attributes);
}

int takeOpenedFile(const std::string& hostPath, AheadFile& file) {
  if (opened.file.fd < 0 || opened.host != hostPath) return 0;
  file = std::move(opened.file);
  opened.file = AheadFile{};
  return 1;
}

void readAheadPlace(const std::string& place) {
  if (!readAheadAvailable()) return;
  std::string namePattern;
  std::string directory = hostDirectoryAsSpelled(place, namePattern);
  if (!directory.empty()) readAheadDirectory(directory, namePattern);
}

void readAheadSubdirectories(const std::string& listing) {
  if (!readAheadAvailable()) return;
  std::string namePattern;
  std::string directory = hostDirectoryAsSpelled(listing, namePattern);
  if (!directory.empty()) readAheadListing(directory);
}

uint8_t attributesOfPath(const std::string& dosPath) {
  Search own;
  startSearch(own, dosPath, 0x37, 0);
  uint8_t attributes = 0;
  if (nextMatch(own, attributes, 1).empty())
    raiseError(errorFileNotFound, dosPath + ": No such file or directory");
  return attributes;
}

std::vector<std::string> plainSubdirectories(const std::string& directory, std::string& identity) {
  std::string pattern = directory;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != ':') pattern += '\\';
  std::string namePattern;
  std::shared_ptr<Listing> listing = listingOf(pattern, namePattern);
  identity = listing->identity;
  std::vector<std::string> names;
  // The directories come first in the listing; a file's attributes are
  // never exactly 10h, so no file is looked at.
  for (Entry& entry : listing->entries) {
    if (!entry.isDirectory) break;
    if (attributesOf(*listing, entry) == attrDirectory) names.emplace_back(listing->names[entry.dos]);
  }
  return names;
}
