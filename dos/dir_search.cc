// The DOS directory search over host directories: pattern matching, the
// attributes of host entries, and the one find-first / find-next state.
#include "dos/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

struct Search {
  std::string directory;  // host directory
  std::string pattern;
  int mask = 0;
  std::vector<std::string> names;  // host names, readdir order
  size_t next = 0;
};

Search search;

Search startSearch(std::string pattern, int mask, int wholeDirectory) {
  if (wholeDirectory && !pattern.empty() && (pattern.back() == ':' || pattern.back() == '\\'))
    pattern += "*.*";
  Search started;
  HostPath directory = resolveDirectoryOf(pattern, started.pattern);
  started.directory = directory.host;
  started.mask = mask;
  DIR* dir = opendir(directory.host.c_str());
  if (dir == nullptr)
    raiseError(errno == ENOENT || errno == ENOTDIR ? errorPathNotFound : errorPathFileAccess,
               directory.dosFull + ": " + strerror(errno));
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") started.names.push_back(name);
  }
  closedir(dir);
  return started;
}

// The next entry that matches, its attributes in `attributes`; "" at the end.
std::string nextMatch(Search& s, uint8_t& attributes) {
  // Only these bits of an entry need the same bit in the mask.
  constexpr uint8_t selective = attrHidden | attrSystem | attrDirectory;
  while (s.next < s.names.size()) {
    const std::string& name = s.names[s.next++];
    std::string dosName = hostNameToDos(name);
    if (!nameMatchesPattern(dosName, s.pattern)) continue;
    std::string hostPath = s.directory == "/" ? "/" + name : s.directory + "/" + name;
    attributes = hostAttributes(hostPath, name);
    if (attributes & selective & ~s.mask) continue;
    return dosName;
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

std::string findFirstEntry(const std::string& pattern, int mask) {
  search = Search{};
  search = startSearch(pattern, mask, 1);
  uint8_t attributes;
  return nextMatch(search, attributes);
}

std::string findNextEntry() {
  uint8_t attributes;
  return nextMatch(search, attributes);
}

uint8_t attributesOfPath(const std::string& dosPath) {
  Search own = startSearch(dosPath, 0x37, 0);
  uint8_t attributes = 0;
  if (nextMatch(own, attributes).empty())
    raiseError(errorFileNotFound, dosPath + ": No such file or directory");
  return attributes;
}
