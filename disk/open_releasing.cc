// Opens that, out of descriptors, take back those the read-ahead holds.
#include "disk/open_releasing.h"

#include <fcntl.h>

#include <cerrno>

#include "disk/read_ahead.h"

int openReleasing(const char* path, int flags, mode_t mode) {
  int fd = open(path, flags, mode);
  if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || !readAheadAvailable()) return fd;
  // What is read ahead is only saved time: dropped, its descriptors closed.
  stopReadAhead();
  return open(path, flags, mode);
}
