// Drive letters over host directories, the current drive and directory of
// each, and the resolution of DOS paths onto host entries.
#include "disk/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/cp437.h"
#include "base/errors.h"
#include "disk/host_directory.h"
#include "disk/host_spellings.h"
#include "disk/open_releasing.h"

namespace {

// Whether `name` holds what the host would take as a separator of its own
// ("/", or a NUL that ends its string). (A loop: find_first_of calls memchr
// once for each byte, and this is asked for every name of every path.)
bool holdsHostSeparator(std::string_view name) {
  for (char c : name)
    if (c == '/' || c == 0) return true;
  return false;
}

struct Drive {
  bool mapped = false;
  std::string root;                     // host directory, no trailing "/"
  std::vector<std::string> current;     // DOS components below the root
};

Drive drives[26];
char current = 'C';

std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string realPathOf(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return "";
  return buffer;
}

std::string dosForm(char letter, const std::vector<std::string>& components) {
  size_t size = 3;
  for (const std::string& component : components) size += component.size() + 1;
  std::string out;
  out.reserve(size);
  out += letter;
  out += ":\\";
  for (size_t i = 0; i < components.size(); ++i) {
    if (i) out += '\\';
    out += components[i];
  }
  return out;
}

// A listing of a host directory, kept while the directory is unchanged so
// that many names looked up in one directory cost one scan.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  std::unordered_map<std::string, std::string> byDosName;    // first in readdir order
  std::unordered_map<std::string, std::string> byUpperName;  // first in readdir order
  std::unordered_map<std::string, std::string> byCleanName;  // upper case, cleaned; first in readdir order
};

std::unordered_map<std::string, Listing> listings;
constexpr size_t listingLimit = 256;

const Listing* listingOf(const std::string& hostDirectory, const struct stat& info) {
  auto found = listings.find(hostDirectory);
  if (found != listings.end() && found->second.device == info.st_dev &&
      found->second.inode == info.st_ino &&
      found->second.modified.tv_sec == info.st_mtim.tv_sec &&
      found->second.modified.tv_nsec == info.st_mtim.tv_nsec)
    return &found->second;
  if (found != listings.end()) listings.erase(found);

  const int fd = openReleasing(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  Listing listing;
  listing.device = info.st_dev;
  listing.inode = info.st_ino;
  listing.modified = info.st_mtim;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string dosName = hostNameToDos(name);
    listing.byDosName.emplace(dosName, name);
    std::string upper = dosUpperCase(dosName);
    listing.byCleanName.emplace(cleanedName(upper), name);
    listing.byUpperName.emplace(std::move(upper), name);
  }
  closedir(dir);

  // One taken too soon after the directory's last change is not kept.
  if (!listingSettled(info.st_mtim)) {
    static Listing unsettled;
    unsettled = std::move(listing);
    return &unsettled;
  }
  if (listings.size() >= listingLimit) listings.clear();
  return &(listings[hostDirectory] = std::move(listing));
}

// The host name of DOS component `component` in `hostDirectory`: the exact
// spelling when it exists, else the entry whose DOS name is the component,
// else the one that equals it in upper case; "" when there is none, with
// `tooLong` set when the host refused the path as too long to look at.
std::string findEntry(const std::string& hostDirectory, const std::string& component,
                      bool& isDirectory, bool& tooLong) {
  std::string exact = dosNameToHost(component);
  struct stat info;
  std::string exactPath = hostPathIn(hostDirectory, exact);
  if (stat(exactPath.c_str(), &info) == 0) {
    isDirectory = S_ISDIR(info.st_mode);
    return exact;
  }
  // A path longer than the host takes cannot be told from one that is not
  // there by a look at it: it is neither. (A name longer than any the host
  // holds is simply not there.)
  if (errno == ENAMETOOLONG && exact.size() <= NAME_MAX) {
    tooLong = true;
    return "";
  }
  isDirectory = false;
  if (lstat(exactPath.c_str(), &info) == 0) return exact;  // a broken link
  if (stat(hostDirectory.c_str(), &info) != 0) return "";
  const Listing* listing = listingOf(hostDirectory, info);
  if (listing == nullptr) return "";
  std::string name;
  const std::string upperComponent = dosUpperCase(component);
  auto same = listing->byDosName.find(component);
  auto upper = listing->byUpperName.find(upperComponent);
  auto clean = listing->byCleanName.find(cleanedName(upperComponent));
  if (same != listing->byDosName.end())
    name = same->second;
  else if (upper != listing->byUpperName.end())
    name = upper->second;
  else if (clean != listing->byCleanName.end())
    name = clean->second;
  else
    return "";
  isDirectory = stat(hostPathIn(hostDirectory, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return name;
}

struct Resolved {
  char drive;
  std::vector<std::string> components;  // DOS forms, host spelling where found
  HostPath path;
  bool isDirectory = false;
};

// The drive letter of `dosPath` and the rest after "X:"; 76 for anything
// but a single letter before the first ":".
char splitDrive(const std::string& dosPath, std::string& rest) {
  size_t colon = dosPath.find(':');
  if (colon == std::string::npos) {
    rest = dosPath;
    return current;
  }
  char letter = dosPath[0];
  bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (colon != 1 || !isLetter) raiseError(errorPathNotFound, dosPath + ": Invalid drive");
  rest = dosPath.substr(2);
  return char(letter & ~0x20);
}

// The drive `letter` when it is mapped; 71 naming `dosPath` otherwise.
const Drive& mappedDrive(char letter, const std::string& dosPath) {
  const Drive& drive = drives[letter - 'A'];
  if (!drive.mapped) {
    std::string name = dosPath.empty() ? std::string(1, letter) + ":" : dosPath;
    raiseError(errorDiskNotReady, name + ": Drive " + letter + ": is not mapped");
  }
  return drive;
}

// The drive `letter` when it is mapped onto a directory that exists; 71
// naming `dosPath` otherwise.
const Drive& readyDrive(char letter, const std::string& dosPath) {
  const Drive& drive = mappedDrive(letter, dosPath);
  std::string name = dosPath.empty() ? std::string(1, letter) + ":" : dosPath;
  struct stat info;
  if (stat(drive.root.c_str(), &info) != 0)
    raiseError(errorDiskNotReady, name + ": " + drive.root + ": " + strerror(errno));
  if (!S_ISDIR(info.st_mode))
    raiseError(errorDiskNotReady, name + ": " + drive.root + ": Not a directory");
  return drive;
}

// The deepest directory the last resolution went through: paths are mostly
// resolved one after another in one directory (the files of a listing) or
// its neighbours (a directory walk), and each name on the way costs a look
// at the host.
struct DirectoryOnTheWay {
  bool valid = false;
  char drive = 0;
  std::vector<std::string> wanted;      // the names as they were asked for
  std::vector<std::string> hosts;       // where the first 1, 2, ... of them led
  std::vector<std::string> components;  // their DOS forms
};
DirectoryOnTheWay onTheWay;

// Counts the changes to what a resolution without a look at the host
// depends on: the directories on the way and the drives.
unsigned long resolutionState = 0;

// The text before the last name of the last whole path ("C:\T\A0\") that
// was resolved without a look at its last name, and what it gave: the files
// of a listing are opened one after another, each by its whole path, and
// need only their own name added.
struct FilesDirectory {
  std::string text;        // "C:\T\A0\", as asked
  std::string hostPrefix;  // "/srv/t/a0/"
  std::string dosPrefix;   // "C:\T\A0\", the host's spelling
};
FilesDirectory filesDirectory;

// The name after the last "\" of `dosPath` when it is a plain one (not
// ".", "..", empty or holding what the host would take as a separator).
bool plainLastName(const std::string& dosPath, size_t cut) {
  size_t length = dosPath.size() - cut - 1;
  if (length == 0 || (length <= 2 && dosPath.find_first_not_of('.', cut + 1) == std::string::npos)) return false;
  return !holdsHostSeparator(std::string_view(dosPath).substr(cut + 1));
}

// The DOS names that `rest` (a path after its "X:") leads through on
// `drive`, from the drive's current directory unless it starts at the root,
// "." and ".." applied as DOS applies them, into `wanted`; 0 when a name
// holds what the host would take as a separator of its own.
int namesToFollow(const Drive& drive, std::string_view rest, std::vector<std::string>& wanted) {
  const bool fromCurrent = rest.empty() || rest[0] != '\\';
  // Room for every name at once: growing it name by name moved the names
  // again at each step, for every directory of a tree.
  wanted.clear();
  wanted.reserve((fromCurrent ? drive.current.size() : 0) + size_t(std::count(rest.begin(), rest.end(), '\\')) + 1);
  if (fromCurrent) wanted.assign(drive.current.begin(), drive.current.end());
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view component = rest.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!wanted.empty()) wanted.pop_back();
      continue;
    }
    if (holdsHostSeparator(component)) return 0;
    wanted.emplace_back(component);
  }
  return 1;
}

// With `checkLast` 0 the last name is not looked up: it is taken as spelled,
// and the caller, who opens it next, finds out whether it is there.
Resolved resolve(const std::string& dosPath, int checkLast = 1) {
  std::string rest;
  Resolved result;
  result.drive = splitDrive(dosPath, rest);
  // Whether the drive's directory is there is asked only when a name is
  // not found: a path that resolves shows the drive is ready.
  const Drive& drive = mappedDrive(result.drive, dosPath);

  std::vector<std::string> wanted;
  // The host would take a "/" as a separator of its own.
  if (!namesToFollow(drive, rest, wanted)) raiseError(errorBadFileName, dosPath + ": Bad file name");

  std::string host;
  result.isDirectory = true;
  result.path.exists = true;
  // The directories this path shares with the last one are not looked up again.
  size_t from = 0;
  if (onTheWay.valid && onTheWay.drive == result.drive)
    while (from < onTheWay.wanted.size() && from < wanted.size() && onTheWay.wanted[from] == wanted[from]) ++from;
  result.components.reserve(wanted.size());
  if (from > 0) {
    host = onTheWay.hosts[from - 1];
    result.components.assign(onTheWay.components.begin(), onTheWay.components.begin() + long(from));
  } else {
    host = drive.root;
    if (wanted.empty()) readyDrive(result.drive, dosPath);
  }
  std::vector<std::string> newHosts;  // of the directories past those shared
  size_t directoryNames = from;
  for (size_t i = from; i < wanted.size(); ++i) {
    bool last = i + 1 == wanted.size();
    bool isDirectory = false;
    if (last && !checkLast) {
      if (host != "/") host += '/';
      appendDosNameAsHost(host, wanted[i]);
      result.components.push_back(wanted[i]);
      result.path.checked = false;
      break;
    }
    bool tooLong = false;
    std::string name = findEntry(host, wanted[i], isDirectory, tooLong);
    if (tooLong) {
      result.components.push_back(wanted[i]);
      raiseError(errorPathFileAccess, dosForm(result.drive, result.components) + ": " + strerror(ENAMETOOLONG));
    }
    if (name.empty()) {
      readyDrive(result.drive, dosPath);
      result.components.push_back(wanted[i]);
      if (!last)
        raiseError(errorPathNotFound,
                   dosForm(result.drive, result.components) + ": No such file or directory");
      result.path.exists = false;
      result.isDirectory = false;
      // What is made of a name that is not there has the name DOS would
      // give it: "TRAIL.TXT  " is TRAIL.TXT, "END." is END.
      result.components.back() = cleanedName(wanted[i]);
      host = hostPathIn(host, dosNameToHost(result.components.back()));
      break;
    }
    host = hostPathIn(host, name);
    result.components.push_back(hostNameToDos(name));
    if (!last && !isDirectory)
      raiseError(errorPathNotFound, dosForm(result.drive, result.components) + ": Not a directory");
    result.isDirectory = isDirectory;
    if (isDirectory) {
      newHosts.push_back(host);
      directoryNames = i + 1;
    }
  }
  if (directoryNames != from || directoryNames != onTheWay.wanted.size() || onTheWay.drive != result.drive) {
    ++resolutionState;
    onTheWay.valid = directoryNames > 0;
    onTheWay.drive = result.drive;
    onTheWay.wanted.assign(wanted.begin(), wanted.begin() + long(directoryNames));
    onTheWay.hosts.resize(from);
    for (std::string& newHost : newHosts) onTheWay.hosts.push_back(std::move(newHost));
    onTheWay.components.assign(result.components.begin(), result.components.begin() + long(directoryNames));
  }
  result.path.host = host;
  result.path.dosFull = dosForm(result.drive, result.components);
  return result;
}

// The last paths resolved with their last name taken as spelled, and what
// they gave. While the directories on the way and the drives stand as they
// stood then, resolving one again looks nothing up and gives the same: a
// search list's entry is resolved for its look-up, then for its search.
struct Remembered {
  std::string dosPath;
  unsigned long state = ~0ul;
  Resolved resolved;
};
Remembered remembered[2];
size_t nextRemembered = 0;

const Resolved& resolveRemembered(const std::string& dosPath) {
  for (const Remembered& r : remembered)
    if (r.state == resolutionState && r.dosPath == dosPath) return r.resolved;
  Resolved resolved = resolve(dosPath, 0);
  Remembered& slot = remembered[nextRemembered];
  nextRemembered = (nextRemembered + 1) % 2;
  // A drive's root alone is looked at on each resolution (whether the drive
  // is ready), so it is not remembered.
  slot.state = resolved.components.empty() ? ~0ul : resolutionState;
  slot.dosPath = dosPath;
  slot.resolved = std::move(resolved);
  return slot.resolved;
}

}  // namespace

std::string mapDrives(const std::string& mapping, const std::string& hostCurrentDirectory) {
  for (Drive& drive : drives) drive = Drive{};
  ++resolutionState;
  listings.clear();
  onTheWay = DirectoryOnTheWay{};
  filesDirectory = FilesDirectory{};
  forgetDirectories();
  std::string entries = trimmed(mapping);
  if (entries.empty()) entries = "C=" + hostCurrentDirectory;

  // A mapping that is not what its writer meant would only show later as a
  // path not found: it is refused whole, naming what is wrong.
  Drive wanted[26];
  size_t start = 0;
  while (start <= entries.size()) {
    size_t end = entries.find(';', start);
    if (end == std::string::npos) end = entries.size();
    std::string entry = trimmed(entries.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    size_t equals = entry.find('=');
    if (equals == std::string::npos)
      return "\"" + entry + "\" is not a drive letter, \"=\" and a directory (C=/srv/dos)";
    std::string letter = trimmed(entry.substr(0, equals));
    std::string directory = trimmed(entry.substr(equals + 1));
    char upper = letter.size() == 1 ? char(letter[0] & ~0x20) : 0;
    if (upper < 'A' || upper > 'Z') return "\"" + letter + "\" in \"" + entry + "\" is not a drive letter";
    if (directory.empty()) return "drive " + std::string(1, upper) + ": has no directory";
    if (wanted[upper - 'A'].mapped) return "drive " + std::string(1, upper) + ": is mapped twice";
    if (directory[0] != '/') directory = hostPathIn(hostCurrentDirectory, directory);
    wanted[upper - 'A'].mapped = true;
    wanted[upper - 'A'].root = withoutTrailingSlashes(directory);
  }
  for (int i = 0; i < 26; ++i) drives[i] = wanted[i];

  // The current drive is the one whose directory holds the host's current
  // directory, the deepest mapping first.
  current = 'C';
  std::string here = realPathOf(hostCurrentDirectory);
  size_t deepest = 0;
  for (int i = 0; i < 26 && !here.empty(); ++i) {
    if (!drives[i].mapped) continue;
    std::string root = realPathOf(drives[i].root);
    if (root.empty()) continue;
    std::string prefix = root == "/" ? "/" : root + "/";
    bool holds = here == root || here.compare(0, prefix.size(), prefix) == 0;
    if (!holds || root.size() < deepest) continue;
    deepest = root.size();
    current = char('A' + i);
    drives[i].current.clear();
    std::string below = here == root ? "" : here.substr(prefix.size());
    size_t from = 0;
    while (from < below.size()) {
      size_t slash = below.find('/', from);
      if (slash == std::string::npos) slash = below.size();
      if (slash > from) drives[i].current.push_back(hostNameToDos(below.substr(from, slash - from)));
      from = slash + 1;
    }
  }
  for (int i = 0; i < 26; ++i)
    if (char('A' + i) != current) drives[i].current.clear();
  return "";
}

std::string mapDrivesFromEnvironment() {
  const char* mapping = getenv("TXTFIND_DRIVES");
  char buffer[PATH_MAX];
  std::string here = getcwd(buffer, sizeof buffer) ? buffer : "/";
  std::string fault = mapDrives(mapping ? mapping : "", here);
  return fault.empty() ? "" : "TXTFIND_DRIVES: " + fault;
}

std::string currentDirectory() { return dosForm(current, drives[current - 'A'].current); }

void changeDirectory(const std::string& dosPath) {
  // A change to where the drive already stands changes nothing (the wildcard
  // route goes back to the start directory after every place it searches).
  std::string rest;
  char letter = splitDrive(dosPath, rest);
  if (!rest.empty() && rest[0] == '\\') {
    while (rest.size() > 1 && rest.back() == '\\') rest.pop_back();
    if (std::string(1, letter) + ":" + rest == dosForm(letter, drives[letter - 'A'].current)) return;
  }
  Resolved resolved = resolve(dosPath);
  if (!resolved.path.exists)
    raiseError(errorPathNotFound, resolved.path.dosFull + ": No such file or directory");
  if (!resolved.isDirectory)
    raiseError(errorPathNotFound, resolved.path.dosFull + ": Not a directory");
  drives[resolved.drive - 'A'].current = resolved.components;
  ++resolutionState;
}

HostPath resolvePath(const std::string& dosPath) { return resolve(dosPath).path; }

void resolvePathUnchecked(const std::string& dosPath, HostPath& path) {
  size_t cut = dosPath.rfind('\\');
  const bool whole = dosPath.size() > 3 && dosPath[1] == ':' && dosPath[2] == '\\' && plainLastName(dosPath, cut);
  if (whole && cut + 1 == filesDirectory.text.size() && dosPath.compare(0, cut + 1, filesDirectory.text) == 0) {
    // Once a file of a listing: the two paths are put together in place.
    const std::string_view name = std::string_view(dosPath).substr(cut + 1);
    path.host.reserve(filesDirectory.hostPrefix.size() + name.size() * 3);
    path.host = filesDirectory.hostPrefix;
    appendDosNameAsHost(path.host, name);
    path.dosFull.reserve(filesDirectory.dosPrefix.size() + name.size());
    path.dosFull = filesDirectory.dosPrefix;
    path.dosFull += name;
    path.exists = true;
    path.checked = false;
    return;
  }
  path = resolve(dosPath, 0).path;
  if (whole) {
    const std::string name = dosPath.substr(cut + 1);
    const std::string hostName = dosNameToHost(name);
    if (path.host.size() > hostName.size() && path.host.compare(path.host.size() - hostName.size(), hostName.size(), hostName) == 0 &&
        path.dosFull.size() > name.size() && path.dosFull.compare(path.dosFull.size() - name.size(), name.size(), name) == 0) {
      filesDirectory.text = dosPath.substr(0, cut + 1);
      filesDirectory.hostPrefix = path.host.substr(0, path.host.size() - hostName.size());
      filesDirectory.dosPrefix = path.dosFull.substr(0, path.dosFull.size() - name.size());
    }
  }
}

namespace {

// "\\T\\A0\\": from the root, each name plain ASCII, none empty, "." or "..",
// and no "/" in them.
bool plainAsciiDirectory(std::string_view directory) {
  if (directory.empty() || directory[0] != '\\' || directory.back() != '\\') return false;
  for (size_t i = 0; i < directory.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(directory[i]);
    if (c >= 0x80 || c == '/' || c == 0) return false;
    if (c == '\\' && i > 0 && directory[i - 1] == '\\') return false;
    if (c == '.' && directory[i - 1] == '\\' &&
        (directory[i + 1] == '\\' || (directory[i + 1] == '.' && directory[i + 2] == '\\')))
      return false;
  }
  return true;
}

// The drive of "C:\T\A0\" when it is a whole path of plain ASCII names
// on a mapped drive, whose host path is then the names as they stand.
const Drive* plainWholeDirectory(std::string_view directory) {
  if (directory.size() < 3 || directory[1] != ':' || directory[2] != '\\') return nullptr;
  const char letter = char(directory[0] & ~0x20);
  if (letter < 'A' || letter > 'Z' || !drives[letter - 'A'].mapped) return nullptr;
  if (!plainAsciiDirectory(directory.substr(2))) return nullptr;
  return &drives[letter - 'A'];
}

// The host path of the directory `dosPath` up to its backslash at `last`,
// a whole path of plain ASCII names on `drive` (plainWholeDirectory): the
// names as they stand, their separators turned, in one string.
std::string plainHostDirectory(const Drive& drive, std::string_view dosPath, size_t last) {
  const std::string_view root = drive.root == "/" ? std::string_view() : std::string_view(drive.root);
  if (root.empty() && last == 2) return "/";
  std::string host(root.size() + last - 2, '/');
  std::copy(root.begin(), root.end(), host.begin());
  std::replace_copy(dosPath.begin() + 2, dosPath.begin() + long(last), host.begin() + long(root.size()), '\\', '/');
  return host;
}

}  // namespace

int hostSpellsAsItsNames(const std::string& dosDirectory, const std::string& host) {
  if (const Drive* drive = plainWholeDirectory(dosDirectory)) {
    // Compared in place: this is asked for every directory of a walk.
    const std::string_view root = drive->root == "/" ? std::string_view() : std::string_view(drive->root);
    const std::string_view names = std::string_view(dosDirectory).substr(2, dosDirectory.size() - 3);
    if (names.empty()) return host == drive->root;
    if (host.size() != root.size() + names.size() || host.compare(0, root.size(), root) != 0) return 0;
    for (size_t i = 0; i < names.size(); ++i)
      if (host[root.size() + i] != (names[i] == '\\' ? '/' : names[i])) return 0;
    return 1;
  }
  std::string last;
  return host == hostDirectoryByItsNames(dosDirectory, last);
}

std::string hostDirectoryByItsNames(const std::string& dosPath, std::string& lastComponent) {
  // A whole path of plain ASCII names (what a tree list holds, asked for
  // several times for each directory of a walk) is the host path as it
  // stands, its separators turned, put together in one string.
  const size_t last = dosPath.rfind('\\');
  if (last != std::string::npos && last >= 2) {
    const std::string_view directory = std::string_view(dosPath).substr(0, last + 1);
    if (const Drive* drive = plainWholeDirectory(directory)) {
      lastComponent.assign(dosPath, last + 1, std::string::npos);
      return plainHostDirectory(*drive, dosPath, last);
    }
  }
  size_t backslash = last;
  size_t colon = dosPath.find(':');
  std::string rest;
  char letter;
  try {
    letter = splitDrive(dosPath, rest);
  } catch (const RunTimeError&) {
    return "";
  }
  const Drive& drive = drives[letter - 'A'];
  if (!drive.mapped) return "";
  size_t cut = backslash != std::string::npos ? backslash + 1 : colon != std::string::npos ? colon + 1 : 0;
  lastComponent = dosPath.substr(cut);
  std::string directory = dosPath.substr(colon != std::string::npos && colon < cut ? colon + 1 : 0,
                                         cut - (colon != std::string::npos && colon < cut ? colon + 1 : 0));
  // A whole path of plain ASCII names (what a tree list holds) is the host
  // path as it stands, its separators turned.
  if (colon == 1 && plainAsciiDirectory(directory)) {
    std::string host = drive.root == "/" ? "" : drive.root;
    host += directory;
    host.pop_back();
    std::replace(host.begin() + long(host.size() - directory.size() + 1), host.end(), '\\', '/');
    return host.empty() ? "/" : host;
  }
  std::vector<std::string> wanted;
  if (!namesToFollow(drive, directory, wanted)) return "";
  std::string host = drive.root;
  for (const std::string& component : wanted) host = hostPathIn(host, dosNameToHost(component));
  return host;
}

std::string hostDirectoryAsSpelled(const std::string& dosPath, std::string& lastComponent) {
  const size_t backslash = dosPath.rfind('\\');
  if (backslash != std::string::npos)
    if (const SpelledDirectory* walked = rememberedDirectory(std::string_view(dosPath).substr(0, backslash + 1))) {
      lastComponent = dosPath.substr(backslash + 1);
      return walked->host;
    }
  return hostDirectoryByItsNames(dosPath, lastComponent);
}

HostPath resolveDirectoryOf(const std::string& dosPath, std::string& lastComponent, int checked) {
  // (Kept from call to call, in its room: this is done twice for every
  // directory of a walk.)
  static std::string directory;
  directory.clear();
  size_t backslash = dosPath.rfind('\\');
  size_t colon = dosPath.find(':');
  if (backslash != std::string::npos) {
    directory.assign(dosPath, 0, backslash + 1);
    lastComponent.assign(dosPath, backslash + 1, std::string::npos);
  } else if (colon != std::string::npos) {
    directory.assign(dosPath, 0, colon + 1);
    lastComponent.assign(dosPath, colon + 1, std::string::npos);
  } else {
    lastComponent = dosPath;
  }
  Resolved checkedResolution;
  const SpelledDirectory* walked = checked ? nullptr : rememberedDirectory(directory);
  int asSpelled = 0;
  if (checked) {
    checkedResolution = resolve(directory, 1);
  } else if (walked) {
    // Where the walk found it: opened there, and looked up the full way only
    // if it is not there.
    checkedResolution.path.host = walked->host;
    checkedResolution.path.dosFull = walked->dosFull;
    checkedResolution.path.exists = true;
    checkedResolution.path.checked = false;
  } else if (const Drive* drive = plainWholeDirectory(directory)) {
    // Names that stand as they are spelled lead to the directory spelled so:
    // a name of another case, or gone, does not open, and is then looked up
    // the full way, as are the names on its way.
    checkedResolution.path.host = plainHostDirectory(*drive, directory, directory.size() - 1);
    checkedResolution.path.dosFull.assign(directory, 0, directory.size() > 3 ? directory.size() - 1 : directory.size());
    checkedResolution.path.dosFull[0] = char(checkedResolution.path.dosFull[0] & ~0x20);
    checkedResolution.path.exists = true;
    checkedResolution.path.checked = false;
    asSpelled = 1;
  }
  const int own = checked || walked || asSpelled;
  const Resolved& resolved = own ? checkedResolution : resolveRemembered(directory);
  if (resolved.path.checked) {
    if (!resolved.path.exists)
      raiseError(errorPathNotFound, resolved.path.dosFull + ": No such file or directory");
    if (!resolved.isDirectory)
      raiseError(errorPathNotFound, resolved.path.dosFull + ": Not a directory");
  }
  // The files found in it are opened next, each by its whole path. A
  // directory taken as spelled is as good: a file that does not open in it
  // is looked up the full way. (A plain ASCII name is spelled the same on
  // the host and in DOS.)
  const bool ascii =
      asSpelled || std::all_of(directory.begin(), directory.end(), [](char c) { return (unsigned char)c < 0x80; });
  if (directory.size() >= 3 && directory[1] == ':' && directory[2] == '\\' && (resolved.path.checked || ascii || walked)) {
    filesDirectory.text = directory;
    // (Assigned in the room of the last: this is done for every directory.)
    if (resolved.path.host == "/")
      filesDirectory.hostPrefix.clear();
    else
      filesDirectory.hostPrefix.assign(resolved.path.host);
    filesDirectory.hostPrefix += '/';
    filesDirectory.dosPrefix = resolved.path.dosFull;
    if (filesDirectory.dosPrefix.back() != '\\') filesDirectory.dosPrefix += '\\';
  }
  return own ? std::move(checkedResolution.path) : resolved.path;
}
