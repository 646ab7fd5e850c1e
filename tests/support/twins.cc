// Runs made both ways and compared.
#include "tests/support/twins.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "base/charset.h"
#include "base/cp437.h"
#include "disk/host_spellings.h"
#include "disk/kept_listings.h"
#include "disk/read_ahead.h"
#include "disk/read_windows.h"
#include "engine/match_scanner.h"
#include "tests/support/scripted_machine.h"

namespace {

// Every directory of the drive unchanged for an hour, so that listings of
// them may be kept and those made ahead taken: the fast way must have its
// fast paths to take.
void ageDirectories(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    std::string child = path + "/" + name;
    // lstat does not follow symbolic links, so a link to a directory is not entered and the walk
    // cannot leave the drive or run in a circle.
    if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ageDirectories(child);
  }
  closedir(dir);
  struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, path.c_str(), hourAgo, AT_SYMLINK_NOFOLLOW);
}

// Gathers the tree below `root` into `files`, keyed by the path relative to it. Symbolic links and
// other special entries are left out, and so is what cannot be looked at or opened as a directory.
void readFiles(const std::string& root, const std::string& relative, std::map<std::string, std::string>& files) {
  const std::string path = relative.empty() ? root : root + "/" + relative;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string child = relative.empty() ? name : relative + "/" + name;
    struct stat info;
    if (lstat((root + "/" + child).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // Directories get an entry of their own, so that an empty one made or removed by only one
      // run shows up in the comparison.
      files[child] = "<dir>";
      readFiles(root, child, files);
    } else if (S_ISREG(info.st_mode)) {
      std::ifstream in(root + "/" + child, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[child] = bytes.str();
    }
  }
  closedir(dir);
}

std::string rowOf(const VideoMemory& screen, int row) {
  std::string text;
  for (int c = 0; c < screenColumns; ++c) text += char(screen.cells[(row - 1) * screenColumns + c].character);
  return glyphsToUtf8(text);
}

// Where two screens first differ, or "".
std::string screenDifference(const VideoMemory& a, const VideoMemory& b) {
  for (int row = 1; row <= screenRows; ++row)
    for (int c = 0; c < screenColumns; ++c) {
      const Cell& x = a.cells[(row - 1) * screenColumns + c];
      const Cell& y = b.cells[(row - 1) * screenColumns + c];
      if (x == y) continue;
      std::ostringstream out;
      out << "row " << row << " column " << c + 1 << ": plain '" << rowOf(a, row) << "' (attribute "
          << int(x.attribute) << "), fast '" << rowOf(b, row) << "' (attribute " << int(y.attribute) << ")";
      return out.str();
    }
  return "";
}

std::string screensDifference(const char* what, const std::vector<VideoMemory>& a, const std::vector<VideoMemory>& b) {
  // With unequal counts, only the counts are reported: after one wait more or less, the screens no
  // longer pair up.
  if (a.size() != b.size())
    return std::string(what) + ": " + std::to_string(a.size()) + " plain, " + std::to_string(b.size()) + " fast";
  for (size_t i = 0; i < a.size(); ++i)
    if (std::string d = screenDifference(a[i], b[i]); !d.empty())
      return std::string(what) + " " + std::to_string(i + 1) + ", " + d;
  return "";
}

std::string linesDifference(const char* what, const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Runs to the longer of the two lists, so that a missing or surplus line is reported against
  // "(none)".
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    std::string x = i < a.size() ? a[i] : "(none)";
    std::string y = i < b.size() ? b[i] : "(none)";
    if (x != y) return std::string(what) + " line " + std::to_string(i + 1) + ": plain '" + x + "', fast '" + y + "'";
  }
  return "";
}

}  // namespace

// Makes one run from start to end: sets the program's global switches for the plain or the fast
// way, builds a fresh drive and machine, runs, and copies the results out. The plain way uses no
// read-ahead threads whatever `threads` says, goes piece by piece, and does without remembered
// spellings, kept listings and read windows.
RunRecord makeRun(const TwinRun& twin, int fast, int threads, int ownDescriptors) {
  setAheadDescriptorsOfTheirOwn(ownDescriptors ? -1 : 0);
  setUtf8Text(twin.utf8);
  setReadAheadThreads(fast ? threads : 0);
  setPieceByPiece(fast ? 0 : 1);
  setRememberHostSpellings(fast ? 1 : 0);
  setKeepWalkListings(fast ? 1 : 0);
  setReadWindows(fast ? 1 : 0);
  RunRecord record;
  {
    // The block ends the drive's life before the switches are set back. Everything wanted from the
    // drive must be in the record by then, as the destructor removes the directory.
    TempDrive drive;
    if (twin.files) twin.files(drive);
    // Must follow the making of the files, since creating an entry renews its directory's
    // modification time, and come before the script, whose later changes should look recent.
    ageDirectories(drive.root());
    ScriptedBackend& machine = installScriptedMachine(twin.withScreen);
    if (twin.script) twin.script(machine, drive);
    record.status = twin.run();
    // Copies, because the next run installs another machine in place of this one.
    record.keyWaits = machine.screensAtKeyWaits;
    record.tickWaits = machine.screensAtWaits;
    record.last = videoMemory();
    record.output = machine.output;
    record.errors = machine.errors;
    readFiles(drive.root(), "", record.files);
  }
  // Sets fixed values, not those found on entry: a test that changed one of these switches itself
  // must set it again after a run.
  setReadAheadThreads(-1);
  setAheadDescriptorsOfTheirOwn(-1);
  setPieceByPiece(0);
  setUtf8Text(0);
  setRememberHostSpellings(1);
  setKeepWalkListings(1);
  setReadWindows(1);
  return record;
}

// Makes the plain run and compares `fast` with it. Where the twin has an `unchanged` script, the
// fast run may match either of two plain runs: the one that met the change, or the one that never
// saw it. It passes with "" if one of them agrees.
std::string differenceFromPlain(const TwinRun& twin, const RunRecord& fast) {
  const RunRecord plain = makeRun(twin, 0);
  const std::string difference = firstDifference(plain, fast);
  if (difference.empty() || !twin.unchanged) return difference;
  // What the run showed and recorded as if the file had not changed; the
  // drive ends with the change all the same.
  TwinRun before = twin;
  // Only the script is replaced; the files, the settings and the program run stay the same.
  before.script = twin.unchanged;
  RunRecord asBefore = makeRun(before, 0);
  // The run without the change leaves the old bytes on its drive, whereas the fast run's drive
  // holds the new ones. Taking these files from the plain run lets everything else be compared.
  for (const std::string& name : twin.changedFiles)
    if (plain.files.count(name)) asBefore.files[name] = plain.files.at(name);
  const std::string other = firstDifference(asBefore, fast);
  // When neither run agrees, both differences are told, as either may be the one that matters.
  return other.empty() ? "" : difference + "; and from the run without the change: " + other;
}

// Compares from the coarsest result to the finest and stops at the first difference: status,
// screens at key waits, screens at timed waits, last screen, output, errors, then files. A
// difference reported late therefore means that all the earlier parts agreed.
std::string firstDifference(const RunRecord& plain, const RunRecord& fast) {
  if (plain.status != fast.status)
    return "status: plain " + std::to_string(plain.status) + ", fast " + std::to_string(fast.status);
  if (std::string d = screensDifference("screen at key wait", plain.keyWaits, fast.keyWaits); !d.empty()) return d;
  if (std::string d = screensDifference("screen at timed wait", plain.tickWaits, fast.tickWaits); !d.empty()) return d;
  if (std::string d = screenDifference(plain.last, fast.last); !d.empty()) return "last screen, " + d;
  if (std::string d = linesDifference("output", plain.output, fast.output); !d.empty()) return d;
  if (std::string d = linesDifference("error", plain.errors, fast.errors); !d.empty()) return d;
  for (const auto& [name, bytes] : plain.files) {
    auto other = fast.files.find(name);
    if (other == fast.files.end()) return "file " + name + ": left by the plain way only";
    if (other->second != bytes) return "file " + name + ": its bytes differ";
  }
  // The loop above has compared each file the plain run left, so only names unknown to it remain
  // to be found.
  for (const auto& entry : fast.files)
    if (!plain.files.count(entry.first)) return "file " + entry.first + ": left by the fast way only";
  return "";
}
