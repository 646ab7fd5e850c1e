// The DOS directory search over host directories: pattern matching, the
// attributes of host entries, and the one find-first / find-next state.
#include "dos/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "dos/cp437.h"
#include "dos/drives.h"
#include "dos/errors.h"

namespace {

// Compares one part (name or extension) as DOS does: position by position,
// the shorter padded with blanks; "?" takes any character, "*" the rest.
bool partMatches(const std::string& name, const std::string& pattern) {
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

void splitAtLastDot(const std::string& s, std::string& name, std::string& extension) {
  size_t dot = s.rfind('.');
  name = dot == std::string::npos ? s : s.substr(0, dot);
  extension = dot == std::string::npos ? "" : s.substr(dot + 1);
}

// The bits that Wine, dosemu and Samba keep in user.DOSATTRIB: the text
// "0x22" (Samba puts the same text, NUL-ended, before its binary part).
int storedAttributes(const std::string& hostPath) {
  char value[256];
  ssize_t size = getxattr(hostPath.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  if (size < 3) return -1;
  value[size] = 0;
  if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return -1;
  char* end;
  unsigned long bits = strtoul(value + 2, &end, 16);
  if (end == value + 2) return -1;
  return int(bits & 0xFF);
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

struct Entry {
  Names::Ref host;
  Names::Ref dos;       // hostNameToDos(host): what the search returns
  Names::Ref upperDos;  // dosUpperCase(dos): what orders it
  bool isDirectory = false;
  int attributes = -1;  // read when first needed, -1 until then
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

struct Search {
  std::string directory;  // host directory
  std::string identity;   // its device and inode
  int mask = 0;
  Names names;
  std::vector<Entry> entries;  // those that match the pattern, in DOS order
  size_t next = 0;
};

Search search;

std::string hostPathIn(const std::string& directory, std::string_view name) {
  std::string path = directory == "/" ? "" : directory;
  path += '/';
  path += name;
  return path;
}

uint8_t attributesOf(const Search& s, const Entry& entry) {
  std::string name(s.names[entry.host]);
  return hostAttributes(hostPathIn(s.directory, name), name);
}

Search startSearch(std::string pattern, int mask, int wholeDirectory) {
  if (wholeDirectory && !pattern.empty() && (pattern.back() == ':' || pattern.back() == '\\'))
    pattern += "*.*";
  Search started;
  std::string namePattern;
  HostPath directory = resolveDirectoryOf(pattern, namePattern);
  started.directory = directory.host;
  started.mask = mask;
  DIR* dir = opendir(directory.host.c_str());
  if (dir == nullptr)
    raiseError(errno == ENOENT || errno == ENOTDIR ? errorPathNotFound : errorPathFileAccess,
               directory.dosFull + ": " + strerror(errno));
  struct stat info;
  if (fstat(dirfd(dir), &info) == 0)
    started.identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  while (dirent* listed = readdir(dir)) {
    std::string host = listed->d_name;
    if (host == "." || host == "..") continue;
    std::string dos = hostNameToDos(host);
    if (!nameMatchesPattern(dos, namePattern)) continue;
    std::string upperDos = dosUpperCase(dos);
    Entry entry;
    entry.host = started.names.add(host);
    entry.dos = dos == host ? entry.host : started.names.add(dos);
    entry.upperDos = upperDos == dos ? entry.dos : started.names.add(upperDos);
    // The order needs to know the directories before any entry is returned.
    // The host's entry type tells that without a stat, except for a link
    // (which counts as what it points to) or on a file system that gives no
    // type; there the stat is done now, once, for all the attributes.
    if (listed->d_type == DT_LNK || listed->d_type == DT_UNKNOWN) {
      entry.attributes = attributesOf(started, entry);
      entry.isDirectory = entry.attributes & attrDirectory;
    } else {
      entry.isDirectory = listed->d_type == DT_DIR;
    }
    started.entries.push_back(entry);
  }
  closedir(dir);
  sortInDosOrder(started.names, started.entries);
  return started;
}

// The next entry that the mask lets through, its attributes in `attributes`;
// "" at the end.
std::string nextMatch(Search& s, uint8_t& attributes) {
  // Only these bits of an entry need the same bit in the mask.
  constexpr uint8_t selective = attrHidden | attrSystem | attrDirectory;
  while (s.next < s.entries.size()) {
    Entry& entry = s.entries[s.next++];
    if (entry.attributes < 0) entry.attributes = attributesOf(s, entry);
    attributes = uint8_t(entry.attributes);
    if (attributes & selective & ~s.mask) continue;
    return std::string(s.names[entry.dos]);
  }
  return "";
}

}  // namespace

bool nameMatchesPattern(const std::string& name, const std::string& pattern) {
  std::string nameBase, nameExtension, patternBase, patternExtension;
  splitAtLastDot(name, nameBase, nameExtension);
  splitAtLastDot(pattern, patternBase, patternExtension);
  return partMatches(nameBase, patternBase) && partMatches(nameExtension, patternExtension);
}

uint8_t hostAttributes(const std::string& hostPath, const std::string& hostName) {
  struct stat info;
  uint8_t attributes;
  if (stat(hostPath.c_str(), &info) != 0) {
    attributes = attrSystem;  // a broken link, or gone since it was listed
  } else if (S_ISDIR(info.st_mode)) {
    attributes = attrDirectory;
  } else if (S_ISREG(info.st_mode)) {
    attributes = attrArchive;
  } else {
    attributes = attrSystem;  // a device, FIFO or socket
  }
  // Only a file is read-only by its host permissions: most directories a
  // user searches (the system's own) are not the user's to write, and a
  // read-only directory would never be descended into.
  if (attributes == attrArchive && access(hostPath.c_str(), W_OK) != 0)
    attributes |= attrReadOnly;
  if (!hostName.empty() && hostName[0] == '.') attributes |= attrHidden;
  int stored = storedAttributes(hostPath);
  if (stored >= 0) {
    constexpr uint8_t kept = attrReadOnly | attrHidden | attrSystem | attrArchive;
    attributes = uint8_t((attributes & ~kept) | (stored & kept));
  }
  return attributes;
}

namespace {
uint8_t lastAttributes = 0;
}  // namespace

std::string findFirstEntry(const std::string& pattern, int mask) {
  search = Search{};
  search = startSearch(pattern, mask, 1);
  lastAttributes = 0;
  return nextMatch(search, lastAttributes);
}

std::string findNextEntry() { return nextMatch(search, lastAttributes); }

uint8_t lastEntryAttributes() { return lastAttributes; }

std::string searchedDirectoryIdentity() { return search.identity; }

uint8_t attributesOfPath(const std::string& dosPath) {
  Search own = startSearch(dosPath, 0x37, 0);
  uint8_t attributes = 0;
  if (nextMatch(own, attributes).empty())
    raiseError(errorFileNotFound, dosPath + ": No such file or directory");
  return attributes;
}
