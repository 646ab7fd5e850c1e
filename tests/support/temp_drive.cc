// A fresh host directory under /tmp mapped as drive C: for one test, and
// the helpers that put files there and look at them.
#include "tests/support/temp_drive.h"

#include <ftw.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "disk/drives.h"
#include "disk/files.h"

namespace {

// Gives a test its own directory as drive C:, and closes the program's files both before the drive
// is mapped and before the directory is removed. A RunTimeError from closing is swallowed, which
// the destructor needs, since an exception leaving it would end the process. The methods that
// write, read and look at files go straight to host paths under the root, not through the drive
// mapping.
void closeEverything() {
  try {
    closeAllFiles();
  } catch (const RunTimeError&) {
  }
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  chmod(path, 0700);
  return remove(path);
}

}  // namespace

TempDrive::TempDrive() {
  closeEverything();
  // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
  // X's.
  char pattern[] = "/tmp/txtfind-drive-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error(std::string("mkdtemp: ") + strerror(errno));
  char real[PATH_MAX];
  // Resolves symbolic links in the path, so that root() is the real directory even where /tmp is a
  // link.
  root_ = realpath(pattern, real) ? real : pattern;
  remap();
}

TempDrive::~TempDrive() {
  closeEverything();
  // FTW_DEPTH visits the contents before their directory, as remove takes only an empty one;
  // FTW_PHYS keeps the walk from following symbolic links out of the drive.
  nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDrive::host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void TempDrive::write(const std::string& relative, const std::string& bytes) const {
  size_t slash = relative.rfind('/');
  if (slash != std::string::npos) makeDirectory(relative.substr(0, slash));
  std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + host(relative));
}

std::string TempDrive::read(const std::string& relative) const {
  std::ifstream in(host(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDrive::exists(const std::string& relative) const {
  struct stat info;
  // lstat looks at the entry itself, so a symbolic link whose target is gone still exists here.
  return lstat(host(relative).c_str(), &info) == 0;
}

void TempDrive::makeDirectory(const std::string& relative) const {
  std::string path = root_;
  size_t start = 0;
  while (start < relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    // Grows the path one part at a time: "DOCS/SUB" makes root/DOCS first, then root/DOCS/SUB.
    path += "/" + relative.substr(start, slash - start);
    // EEXIST is no failure, since a parent may be there from an earlier write.
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
      throw std::runtime_error("mkdir " + path + ": " + strerror(errno));
    start = slash + 1;
  }
}

void TempDrive::setDosAttributes(const std::string& relative, const std::string& text) const {
  // On refusal GTEST_SKIP marks the test skipped and returns from this method only; the caller
  // goes on with its next statement.
  if (setxattr(host(relative).c_str(), "user.DOSATTRIB", text.data(), text.size(), 0) != 0)
    GTEST_SKIP() << "the file system under /tmp refuses user.DOSATTRIB: " << strerror(errno);
}

void TempDrive::remap(const std::string& extra, const std::string& hostCurrent) const {
  // With an extra drive the specification reads like "C=/tmp/x;D=/some/dir".
  std::string spec = "C=" + root_;
  if (!extra.empty()) spec += ";" + extra;
  mapDrives(spec, hostCurrent.empty() ? root_ : hostCurrent);
}
