// The host's directory calls: getdents64 into a buffer of each thread's
// own, a whole listing with the stored attributes of its directories, and
// the paths of names in a directory.
#include "disk/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "disk/attributes.h"

long readDirectoryBlock(int fd, const char*& block) {
  // One buffer a thread: allocated and cleared for each listing, it took
  // 2% of a search of a tree of 20,000 directories.
  thread_local std::vector<char> buffer(64 * 1024);
  block = buffer.data();
  for (;;) {
    long got = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
    if (got >= 0 || errno != EINTR) return got;
  }
}

int listHostDirectory(const std::string& hostDirectory, int subdirectoryAttributes, struct stat& info,
                      std::vector<HostEntry>& entries, int& error, int* kept, WatchMark* watched) {
  if (kept) *kept = -1;
  int fd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &info) != 0) {
    error = errno;
    if (fd >= 0) close(fd);
    return 0;
  }
  if (watched) *watched = watchBeforeReading(hostDirectory, info);
  const int whole = readDirectoryEntries(fd, [&](const char* listedName, unsigned char type) {
    if (listedName[0] == '.' && (listedName[1] == 0 || (listedName[1] == '.' && listedName[2] == 0))) return;
    entries.push_back({listedName, type});
    if (subdirectoryAttributes && type == DT_DIR)
      entries.back().stored = storedAttributesIn(fd, hostDirectory, listedName);
  });
  if (!whole) error = errno;
  if (kept && whole)
    *kept = fd;
  else
    close(fd);
  return whole;
}

void assignHostPathIn(std::string& path, const std::string& directory, std::string_view name) {
  if (directory == "/")
    path.clear();
  else
    path.assign(directory);
  path += '/';
  path += name;
}

std::string hostPathIn(const std::string& directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  assignHostPathIn(path, directory, name);
  return path;
}

int listingSettled(const timespec& modified) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - modified.tv_sec >= 2;
}
