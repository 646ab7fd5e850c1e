// Numbered files over host descriptors: buffered binary and text reading
// with 64-bit positions, and buffered writing of CR LF lines.
#include "disk/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "base/errors.h"
#include "base/wait_hook.h"
#include "disk/dir_search.h"
#include "disk/drives.h"
#include "disk/open_releasing.h"
#include "disk/read_ahead.h"
#include "disk/read_windows.h"

namespace {

enum class Mode { binary, text, output };

// A buffer on a page boundary: the kernel copies into it at full speed (a
// copy to an unaligned address was four times slower on some machines).
class PageBuffer {
 public:
  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  void resize(size_t size) {
    if (size == size_) return;
    bytes_.reset(static_cast<char*>(std::aligned_alloc(4096, (size + 4095) / 4096 * 4096)));
    if (!bytes_) throw std::bad_alloc();
    size_ = size;
  }
  char operator[](size_t i) const { return bytes_[i]; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char[], Free> bytes_;
  size_t size_ = 0;
};

constexpr size_t readBufferSize = 256 * 1024;
// The descriptor of a slot that holds a file read whole by a thread with
// descriptors of its own: none of the host's, and never one the host gives.
constexpr int residentFd = std::numeric_limits<int>::max();
constexpr size_t writeBufferSize = 64 * 1024;

// What a slot holds but for its buffers, cleared in one step for each file
// a search opens.
struct OpenFileState {
  int fd = -1;
  Mode mode = Mode::binary;
  uint64_t adoptedLook = 0;
  int adoptedWindow = 0;    // the adopted bytes are a window of the file (disk/read_windows)
  int windowed = 0;         // a large file, read in windows when threads read them
  uint64_t openNumber = 0;  // which open of a file this is, for its windows
  int64_t bufferStart = 0;  // file offset of buffer[0] (reading)
  uint64_t fill = 0;        // which filling of the buffer it holds (reading)
  size_t bufferLength = 0;  // bytes held (reading) or waiting (writing)
  int64_t position = 0;     // read position, or bytes written so far
  int64_t length = 0;       // length at the last refill (reading)
  int lengthless = 0;       // its host gave it no length: `length` is what a reading found
  long lastFlushMs = 0;     // when the buffer was last written out (writing)
  dev_t device = 0;         // the host file (writing), to know it when it is opened again
  ino_t inode = 0;
};

struct OpenFile : OpenFileState {
  std::string dosPath;
  PageBuffer buffer;
  // A small file a thread read ahead: its bytes are read in place of the
  // buffer's until the next refill (copying them in was 7% of the program's
  // work in a search of /usr/share).
  std::string adopted;
  // The pieces holding the text that a thread's look found in the adopted
  // bytes, and which look it was (adoptedLook).
  std::vector<int64_t> adoptedPieces;
};

// The slot as a fresh record would be, but with the room of its buffer and
// of its path kept: a fresh record assigned twice for each file was a tenth
// of the program's own work on a directory of small files.
void clearSlot(OpenFile& file) {
  static_cast<OpenFileState&>(file) = OpenFileState{};
  file.dosPath.clear();
  file.adopted.clear();
  file.adoptedPieces.clear();
}

constexpr long flushIntervalMs = 100;

// The bytes the buffer holds (reading).
const char* bufferBytes(const OpenFile& file) {
  return file.adopted.empty() ? file.buffer.data() : file.adopted.data();
}

// (Made by a thread: freed by one, or a window's given back for the next.)
void dropAdopted(OpenFile& file) {
  file.adoptedLook = 0;
  if (file.adopted.empty()) return;
  if (file.adoptedWindow)
    giveBackWindow(std::move(file.adopted));
  else
    freeLater(std::move(file.adopted));
  file.adopted.clear();
  file.adoptedWindow = 0;
}

long coarseMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

OpenFile files[fileNumberLimit + 1];
uint64_t bufferFills = 0;
uint64_t opens = 0;

std::string reason(const std::string& dosPath, int error) {
  return dosPath + ": " + strerror(error);
}

// The run-time error of a host call that failed while opening or deleting.
[[noreturn]] void raiseOpenError(const std::string& dosPath, int error) {
  switch (error) {
    case ENOENT: raiseError(errorFileNotFound, reason(dosPath, error));
    case ENOTDIR: raiseError(errorPathNotFound, reason(dosPath, error));
    case EMFILE:
    case ENFILE: raiseError(errorTooManyFiles, reason(dosPath, error));
    case EIO: raiseError(errorDeviceIo, reason(dosPath, error));
    case ENOSPC: raiseError(errorDiskFull, reason(dosPath, error));
    default: raiseError(errorPathFileAccess, reason(dosPath, error));
  }
}

// Closes `fd`, opened for `dosPath`, and raises the open error of `error`
// (taken before the close can change errno).
[[noreturn]] void closeAndRaise(int fd, const std::string& dosPath, int error) {
  close(fd);
  raiseOpenError(dosPath, error);
}

[[noreturn]] void raiseReadError(const std::string& dosPath, int error) {
  raiseError(error == EIO ? errorDeviceIo : errorPathFileAccess, reason(dosPath, error));
}

[[noreturn]] void raiseWriteError(const std::string& dosPath, int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: raiseError(errorDiskFull, reason(dosPath, error));
    case EACCES:
    case EPERM:
    case EROFS: raiseError(errorPathFileAccess, reason(dosPath, error));
    default: raiseError(errorDeviceIo, reason(dosPath, error));
  }
}

OpenFile& openFile(int number) {
  if (number < 1 || number > fileNumberLimit || files[number].fd < 0)
    raiseError(errorBadFileNumber, "#" + std::to_string(number));
  return files[number];
}

OpenFile& fileInMode(int number, Mode mode) {
  OpenFile& file = openFile(number);
  if (file.mode != mode) raiseError(errorBadFileMode, file.dosPath);
  return file;
}

void checkFreeNumber(int number) {
  if (number < 1 || number > fileNumberLimit)
    raiseError(errorBadFileNumber, "#" + std::to_string(number));
  if (files[number].fd >= 0) raiseError(errorFileAlreadyOpen, files[number].dosPath);
}

void flush(OpenFile& file);

// Writes out the buffer of every output file that is the host file
// `device` and `inode`; whether there was one.
bool writtenThroughBuffer(dev_t device, ino_t inode) {
  bool any = false;
  for (OpenFile& other : files) {
    if (other.fd < 0 || other.mode != Mode::output || other.device != device || other.inode != inode) continue;
    flush(other);
    any = true;
  }
  return any;
}

bool writtenThroughBuffer(const struct stat& info) { return writtenThroughBuffer(info.st_dev, info.st_ino); }

// The length of a file whose host says it has none: the pseudo-files of
// /proc and /sys say 0 and hold text, which a search of the 0 bytes the
// host gave never found. Such a file is as long as a reading of it finds,
// up to lengthlessMost (/proc/self/pagemap would read on for hundreds of
// gigabytes); a file that is truly empty costs one read that finds nothing.
// A file read in one piece stays in the buffer, its first filling: a
// pseudo-file reads differently from one reading to the next (its counters).
void measureLengthless(OpenFile& file, int fd, const std::string& dosPath) {
  constexpr int64_t lengthlessMost = int64_t(1) << 30;
  int64_t length = 0;
  int readings = 0;
  for (;;) {
    ssize_t got = pread(fd, file.buffer.data(), file.buffer.size(), length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file.fd = -1;
      closeAndRaise(fd, dosPath, errno);
    }
    if (got == 0 || length + got >= lengthlessMost) {
      length = std::min(length + got, lengthlessMost);
      break;
    }
    length += got;
    ++readings;
  }
  if (length == 0) return;
  file.length = length;
  file.lengthless = 1;
  file.windowed = 0;
  if (readings == 1) {
    file.bufferStart = 0;
    file.bufferLength = size_t(length);
    file.fill = ++bufferFills;
  }
}

void openReading(int number, const std::string& path, Mode mode) {
  // Whatever the disk opens ends the directory search's turn: a search of
  // the last listing's directory after it looks at the directory again.
  endListingTurn();
  checkFreeNumber(number);
  // The name is opened as spelled first; only a name that is not there so
  // is looked up the full way (another case, a name given in code page 437).
  // Non-blocking so that a FIFO is refused rather than waited on.
  constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Kept from open to open, as the slot's path is: a search of a tree opens
  // every file through here.
  static HostPath resolved;
  resolvePathUnchecked(path, resolved);
  std::unique_ptr<AheadFile> ahead;
  int fd = takeOpenedFile(resolved.host, ahead) ? ahead->fd : -1;
  // Read whole by a thread that keeps no descriptor: its bytes are the file.
  // (One the program has opened for writing since is opened now.)
  if (ahead && ahead->resident && ahead->bytes.size() <= readBufferSize && !writtenThroughBuffer(ahead->info))
    fd = residentFd;
  // A file a thread opened and looked at before its turn is searched as
  // the thread found it: no look again at its turn. One this program writes
  // (the copy file searched as one of the files) is looked at again, with
  // all that was written to it; one the program opened itself to read its
  // attributes, at its turn, is looked at now.
  struct stat info;
  int haveInfo = 0;
  if (fd >= 0 && ahead->looked && !ahead->ownOutput) {
    info = ahead->info;
    haveInfo = 1;
  } else if (fd >= 0) {
    // (Opened by the directory search's look at its attributes: a name gone
    // since is opened again, as at its turn.)
    haveInfo = fstat(fd, &info) == 0 && info.st_nlink > 0;
    if (!haveInfo) {
      close(fd);
      fd = -1;
      freeLater(std::move(ahead));
    }
  }
  if (fd < 0) fd = openReleasing(resolved.host.c_str(), flags);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    resolved = resolvePath(path);
    if (!resolved.exists) raiseError(errorFileNotFound, resolved.dosFull + ": No such file or directory");
    fd = openReleasing(resolved.host.c_str(), flags);
  }
  if (fd < 0) raiseOpenError(resolved.dosFull, errno);
  if (!haveInfo && fstat(fd, &info) != 0) closeAndRaise(fd, resolved.dosFull, errno);
  if (!S_ISREG(info.st_mode)) closeAndRaise(fd, resolved.dosFull, S_ISDIR(info.st_mode) ? EISDIR : EACCES);
  // A file that is also open for writing (the copy file searched as one of
  // the files) is read with all that was written to it: what a search finds
  // must not depend on when a buffer happened to be written out. Nor is it
  // read ahead in windows.
  const bool written = fd != residentFd && writtenThroughBuffer(info);
  if (written && fstat(fd, &info) != 0) closeAndRaise(fd, resolved.dosFull, errno);
  // O_NONBLOCK stays: it changes nothing for a regular file.
  OpenFile& file = files[number];
  // The buffer is kept from file to file: a search of many small files
  // must not allocate and clear 256 KiB for each.
  dropAdopted(file);
  clearSlot(file);
  file.fd = fd;
  file.mode = mode;
  file.dosPath.assign(resolved.dosFull);
  file.length = info.st_size;
  file.windowed = mode == Mode::binary && !written && !(ahead && ahead->ownOutput) && file.length >= windowedFileBytes;
  file.openNumber = ++opens;
  if (file.buffer.size() != readBufferSize) file.buffer.resize(readBufferSize);
  if (info.st_size == 0 && !written && fd != residentFd) measureLengthless(file, fd, resolved.dosFull);
  // A small file read ahead stands for the buffer's first filling, while it
  // is as its open found it; one that changed since is read again.
  if (!ahead) return;
  if (ahead->whole && ahead->info.st_ino == info.st_ino && ahead->info.st_size == info.st_size &&
      ahead->info.st_mtim.tv_sec == info.st_mtim.tv_sec && ahead->info.st_mtim.tv_nsec == info.st_mtim.tv_nsec &&
      int64_t(ahead->bytes.size()) == file.length && ahead->bytes.size() <= file.buffer.size()) {
    file.bufferStart = 0;
    file.bufferLength = ahead->bytes.size();
    file.fill = ++bufferFills;
    file.adopted = std::move(ahead->bytes);
    file.adoptedLook = ahead->scanned;
    if (ahead->scanned) file.adoptedPieces = std::move(ahead->pieces);
  }
  freeLater(std::move(ahead));
}

void openWriting(int number, const std::string& path, int flags) {
  endListingTurn();
  checkFreeNumber(number);
  HostPath resolved = resolvePath(path);
  int fd = openReleasing(resolved.host.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0666);
  // A directory named as a file to write is a path, not a file: as
  // "C:\DOCS\" is refused, so is "C:\DOCS".
  if (fd < 0 && errno == EISDIR) raiseError(errorPathNotFound, reason(resolved.dosFull, EISDIR));
  if (fd < 0) raiseOpenError(resolved.dosFull, errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat info;
  int known = fstat(fd, &info) == 0;
  int64_t length = known && S_ISREG(info.st_mode) ? info.st_size : 0;
  OpenFile& file = files[number];
  file = OpenFile{};
  if (known) {
    file.device = info.st_dev;
    file.inode = info.st_ino;
    noteOutputFile(info.st_dev, info.st_ino, 1);
  }
  file.fd = fd;
  file.mode = Mode::output;
  file.dosPath = resolved.dosFull;
  file.position = length;
  file.buffer.resize(writeBufferSize);
}

// The window of a large file that holds the read position, read ahead by
// a thread, in place of the buffer: true when there is one. Its bytes, and
// the length a short one ends the file at, are what the buffer's own read
// would have brought.
bool refillFromWindow(OpenFile& file) {
  ReadWindow window;
  if (!takeWindow(file.openNumber, file.fd, file.length, file.position, window)) return false;
  dropAdopted(file);
  if (window.error) raiseReadError(file.dosPath, window.error);
  const int64_t got = int64_t(window.bytes.size());
  struct stat info;
  if (window.start + got < file.length && fstat(file.fd, &info) == 0 && info.st_size < file.length)
    file.length = info.st_size;
  if (window.start + got < file.length && got < windowBytes) file.length = window.start + got;
  file.bufferStart = window.start;
  file.bufferLength = size_t(got);
  file.fill = ++bufferFills;
  file.adopted = std::move(window.bytes);
  file.adoptedWindow = 1;
  file.adoptedLook = window.scanned;
  file.adoptedPieces = std::move(window.pieces);
  return true;
}

// Fills the buffer from the read position; false at the end of the file.
bool refill(OpenFile& file) {
  // (A file read whole by a thread is all in the buffer, however the read
  // position moves.)
  if (file.fd == residentFd) return file.position >= 0 && file.position < int64_t(file.bufferLength);
  if (file.windowed && refillFromWindow(file))
    return file.position < file.bufferStart + int64_t(file.bufferLength);
  dropAdopted(file);
  ssize_t got;
  do {
    got = pread(file.fd, file.buffer.data(), file.buffer.size(), file.position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) raiseReadError(file.dosPath, errno);
  // The length taken at the open stands, except that a file cut short
  // since ends where it now ends: a length the reading never reaches would
  // be a search without end. A file that grows is not followed, so that a
  // search of the copy file itself cannot chase its own report.
  // A file with no length of the host's may give a read less than it
  // holds (/proc gives a page or so at a time): only a read of nothing
  // ends it.
  struct stat info;
  if (file.lengthless) {
    if (got == 0 && file.position < file.length) file.length = file.position;
  } else {
    if (file.position + got < file.length && fstat(file.fd, &info) == 0 && info.st_size < file.length)
      file.length = info.st_size;
    if (file.position + got < file.length && got < ssize_t(file.buffer.size())) file.length = file.position + got;
  }
  file.bufferStart = file.position;
  file.bufferLength = size_t(got);
  file.fill = ++bufferFills;
  return got > 0;
}

// The byte at the read position without taking it; -1 at the end.
int peekByte(OpenFile& file) {
  int64_t offset = file.position - file.bufferStart;
  if (offset < 0 || offset >= int64_t(file.bufferLength)) {
    if (!refill(file)) return -1;
    offset = file.position - file.bufferStart;
  }
  return uint8_t(bufferBytes(file)[offset]);
}

void writeOut(OpenFile& file, const char* data, size_t size) {
  while (size > 0) {
    ssize_t put = write(file.fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) raiseWriteError(file.dosPath, errno);
    data += put;
    size -= size_t(put);
  }
}

void flush(OpenFile& file) {
  if (file.mode != Mode::output || file.bufferLength == 0) return;
  size_t waiting = file.bufferLength;
  // What could not be written is dropped, so the error is raised once.
  file.bufferLength = 0;
  writeOut(file, file.buffer.data(), waiting);
}

}  // namespace

void openForReading(int number, const std::string& path) { openReading(number, path, Mode::binary); }

int64_t keptCleanFileLength(const std::string& path, uint64_t look) {
  endListingTurn();
  // The kept file is looked at before the path is resolved: a file that
  // holds the text is opened next, and resolves it there.
  const AheadFile* ahead = openedFile();
  if (look != 0 && !ahead) {
    // Found clean as the walk listed its directory, and not a file this
    // program writes (the copy file was opened after the walk, and what it
    // holds now was not read then).
    static HostPath resolved;
    resolvePathUnchecked(path, resolved);
    const DirectoryListing::CleanFile* clean = keptCleanFile(resolved.host, look);
    return clean && !writtenThroughBuffer(clean->device, clean->inode) ? clean->length : 0;
  }
  if (look == 0 || !ahead || ahead->scanned != look || !ahead->pieces.empty()) return 0;
  // The bytes that openReading would take for the buffer's first filling,
  // the whole file, with no look at the disk.
  if (!ahead->looked || ahead->ownOutput || !ahead->whole || (ahead->fd < 0 && !ahead->resident)) return 0;
  if (!S_ISREG(ahead->info.st_mode) || ahead->bytes.empty() || int64_t(ahead->bytes.size()) != ahead->info.st_size ||
      ahead->bytes.size() > readBufferSize)
    return 0;
  // (The open would take it only for this path.)
  static HostPath resolved;
  resolvePathUnchecked(path, resolved);
  if (openedFile(resolved.host) != ahead || writtenThroughBuffer(ahead->info)) return 0;
  return int64_t(ahead->bytes.size());
}

void openTextForReading(int number, const std::string& path) { openReading(number, path, Mode::text); }

void openForAppending(int number, const std::string& path) { openWriting(number, path, O_APPEND | O_CREAT); }

void openForWriting(int number, const std::string& path) {
  openWriting(number, path, O_CREAT | O_TRUNC | O_NOFOLLOW);
}

void openScratchFile(int number) {
  endListingTurn();
  checkFreeNumber(number);
  const char* directory = getenv("TMPDIR");
  if (directory == nullptr || *directory == 0) directory = "/tmp";
  int fd = openReleasing(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files: a named one, gone at once.
    std::string name = std::string(directory) + "/txtfind-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  if (fd < 0) raiseOpenError("scratch file", errno);
  OpenFile& file = files[number];
  file = OpenFile{};
  file.fd = fd;
  file.mode = Mode::output;
  file.dosPath = "scratch file";
  file.buffer.resize(writeBufferSize);
}

void rereadScratchFile(int number) {
  OpenFile& file = fileInMode(number, Mode::output);
  flush(file);
  file.mode = Mode::text;
  file.length = file.position;
  file.position = 0;
  file.bufferStart = 0;
  file.bufferLength = 0;
  file.buffer.resize(readBufferSize);
}

void copyFileContents(const std::string& from, const std::string& to) {
  endListingTurn();
  HostPath source = resolvePath(from);
  HostPath target = resolvePath(to);
  if (!source.exists) raiseError(errorFileNotFound, source.dosFull + ": No such file or directory");
  int in = openReleasing(source.host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (in < 0) raiseOpenError(source.dosFull, errno);
  int out = openReleasing(target.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (out < 0) closeAndRaise(in, target.dosFull, errno);
  std::vector<char> block(readBufferSize);
  for (;;) {
    ssize_t got = read(in, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    int error = errno;
    if (got < 0) {
      close(in);
      close(out);
      raiseReadError(source.dosFull, error);
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, block.data() + done, size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        error = errno;
        close(in);
        close(out);
        raiseWriteError(target.dosFull, error);
      }
      done += put;
    }
  }
  close(in);
  if (close(out) != 0 && errno != EINTR) raiseWriteError(target.dosFull, errno);
}

namespace {
int lockFd = -1;
}  // namespace

int lockFile(const std::string& path) {
  endListingTurn();
  if (lockFd >= 0) return 1;
  HostPath resolved = resolvePath(path);
  // No O_TRUNC: a file another run holds must not change.
  int fd = openReleasing(resolved.host.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) raiseOpenError(resolved.dosFull, errno);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return 0;
    raiseOpenError(resolved.dosFull, error);
  }
  lockFd = fd;
  return 1;
}

void unlockFile() {
  if (lockFd < 0) return;
  close(lockFd);
  lockFd = -1;
}

int fileLocked() { return lockFd >= 0; }

std::string fileIdentity(const std::string& path) {
  HostPath resolved = resolvePath(path);
  struct stat info;
  if (!resolved.exists || stat(resolved.host.c_str(), &info) != 0) return "";
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) +
         "." + std::to_string(info.st_mtim.tv_nsec);
}

int freeFileNumber() {
  for (int number = 1; number <= fileNumberLimit; ++number)
    if (files[number].fd < 0) return number;
  raiseError(errorTooManyFiles);
}

bool fileIsOpen(int number) {
  return number >= 1 && number <= fileNumberLimit && files[number].fd >= 0;
}

std::string fileName(int number) { return fileIsOpen(number) ? files[number].dosPath : ""; }

std::string readBytes(int number, int count) {
  std::string out;
  readBytesInto(number, count, out);
  return out;
}

void readBytesInto(int number, int count, std::string& out) {
  OpenFile& file = fileInMode(number, Mode::binary);
  out.clear();
  while (count > 0) {
    int64_t offset = file.position - file.bufferStart;
    if (offset < 0 || offset >= int64_t(file.bufferLength)) {
      // A buffer that reaches the end of the file needs no read to tell so.
      if (offset == int64_t(file.bufferLength) && file.position >= file.length &&
          file.bufferLength > 0)
        break;
      if (!refill(file)) break;
      offset = file.position - file.bufferStart;
    }
    size_t take = std::min(size_t(count), file.bufferLength - size_t(offset));
    out.append(bufferBytes(file) + offset, take);
    file.position += int64_t(take);
    count -= int(take);
  }
}

void peekBytesInto(int number, int count, std::string& out) {
  OpenFile& file = fileInMode(number, Mode::binary);
  out.clear();
  int64_t at = file.position;
  const int64_t end = std::min(file.length, at + int64_t(std::max(count, 0)));
  if (end <= at) return;
  const int64_t offset = at - file.bufferStart;
  if (offset >= 0 && offset < int64_t(file.bufferLength)) {
    const size_t take = size_t(std::min(end - at, int64_t(file.bufferLength) - offset));
    out.append(bufferBytes(file) + offset, take);
    at += int64_t(take);
  }
  // (A file read whole by a thread is all in the buffer.)
  if (at >= end || file.fd == residentFd) return;
  const size_t before = out.size();
  out.resize(before + size_t(end - at));
  ssize_t got;
  do {
    got = pread(file.fd, out.data() + before, size_t(end - at), at);
  } while (got < 0 && errno == EINTR);
  if (got < 0) raiseReadError(file.dosPath, errno);
  out.resize(before + size_t(got));
}

std::string_view bufferedBytes(int number) {
  OpenFile& file = fileInMode(number, Mode::binary);
  // Only an exhausted buffer is read again: a piece that runs past its end
  // is read the ordinary way, so nothing held is read twice.
  int64_t offset = file.position - file.bufferStart;
  if (offset < 0 || offset >= int64_t(file.bufferLength)) {
    if (file.position >= file.length || !refill(file)) return {};
    offset = file.position - file.bufferStart;
  }
  return std::string_view(bufferBytes(file) + offset, file.bufferLength - size_t(offset));
}

uint64_t bufferFill(int number) { return fileInMode(number, Mode::binary).fill; }

const std::vector<int64_t>* piecesFoundAhead(int number, uint64_t look) {
  const OpenFile& file = fileInMode(number, Mode::binary);
  if (look == 0 || file.adoptedLook != look || file.adopted.empty() || file.position != file.bufferStart)
    return nullptr;
  return &file.adoptedPieces;
}

int64_t filePosition(int number) { return openFile(number).position; }

void setFilePosition(int number, int64_t position) {
  OpenFile& file = fileInMode(number, Mode::binary);
  if (position < 0) raiseError(errorIllegalFunction, file.dosPath);
  // Only the position moves; the buffer is used again when it holds it.
  file.position = position;
}

int64_t fileLength(int number) {
  OpenFile& file = openFile(number);
  if (file.mode != Mode::output) return file.length;
  return file.position;
}

namespace {

// Appends the `count` parts to the output file `file`.
void appendParts(OpenFile& file, const std::string_view* parts, size_t count) {
  size_t size = 0;
  for (size_t i = 0; i < count; ++i) size += parts[i].size();
  file.position += int64_t(size);
  if (file.bufferLength + size > file.buffer.size()) flush(file);
  if (size >= file.buffer.size()) {
    for (size_t i = 0; i < count; ++i) writeOut(file, parts[i].data(), parts[i].size());
    return;
  }
  // (An empty view may point nowhere: only its bytes are copied.)
  for (size_t i = 0; i < count; ++i) {
    if (parts[i].empty()) continue;
    memcpy(file.buffer.data() + file.bufferLength, parts[i].data(), parts[i].size());
    file.bufferLength += parts[i].size();
  }
  // What the copy file has received reaches the disk within a moment, so
  // that a program killed outright loses at most that moment's lines.
  long now = coarseMilliseconds();
  if (now - file.lastFlushMs >= flushIntervalMs) {
    flush(file);
    file.lastFlushMs = now;
  }
}

}  // namespace

void writeLine(int number, std::string_view text) { writeLine(number, text, {}, {}); }

void writeLine(int number, std::string_view first, std::string_view second, std::string_view third) {
  OpenFile& file = fileInMode(number, Mode::output);
  const std::string_view parts[] = {first, second, third, std::string_view("\r\n", 2)};
  appendParts(file, parts, 4);
}

void writeBytes(int number, std::initializer_list<std::string_view> parts) {
  OpenFile& file = fileInMode(number, Mode::output);
  appendParts(file, parts.begin(), parts.size());
}

std::string readLine(int number) {
  OpenFile& file = fileInMode(number, Mode::text);
  int b = peekByte(file);
  if (b < 0 || b == 0x1A) raiseError(errorInputPastEnd, file.dosPath);
  std::string line;
  // Takes the line a buffer at a time, up to its CR, LF or 1Ah.
  while (b >= 0) {
    const char* start = bufferBytes(file) + (file.position - file.bufferStart);
    const char* end = bufferBytes(file) + file.bufferLength;
    const char* stop = start;
    while (stop < end && *stop != '\r' && *stop != '\n' && *stop != 0x1A) ++stop;
    line.append(start, size_t(stop - start));
    file.position += stop - start;
    if (stop < end) break;
    b = peekByte(file);
  }
  b = peekByte(file);
  if (b == '\r') {
    ++file.position;
    if (peekByte(file) == '\n') ++file.position;
  } else if (b == '\n') {
    ++file.position;
  }
  return line;
}

bool atEndOfText(int number) {
  OpenFile& file = fileInMode(number, Mode::text);
  int b = peekByte(file);
  return b < 0 || b == 0x1A;
}

void closeFile(int number) {
  if (!fileIsOpen(number)) return;
  OpenFile& file = files[number];
  int fd = file.fd;
  if (file.mode == Mode::output && file.inode != 0) noteOutputFile(file.device, file.inode, 0);
  // The threads read its windows through the descriptor.
  if (file.windowed) stopWindows();
  try {
    flush(file);
  } catch (...) {
    if (fd != residentFd) close(fd);
    file = OpenFile{};
    throw;
  }
  const Mode mode = file.mode;
  dropAdopted(file);
  // Only a close of a written file has anything to report. A read one
  // leaves its path's room to the slot's next open.
  if (mode != Mode::output) {
    clearSlot(file);
    if (fd != residentFd) closeLater(fd);
    return;
  }
  std::string dosPath = std::move(file.dosPath);
  clearSlot(file);
  if (close(fd) != 0 && errno != EINTR) raiseWriteError(dosPath, errno);
}

void closeAllFiles() {
  RunTimeError first{0, ""};
  for (int number = 1; number <= fileNumberLimit; ++number) {
    try {
      closeFile(number);
    } catch (const RunTimeError& error) {
      if (first.number == 0) first = error;
    }
  }
  if (first.number != 0) raiseError(first.number, first.detail);
}

void flushFiles() {
  for (int number = 1; number <= fileNumberLimit; ++number)
    if (fileIsOpen(number)) flush(files[number]);
}

void deleteIfPresent(const std::string& path) {
  // A clean-up that fails only leaves a file behind; it must not end the
  // program before the program's own end.
  try {
    if (!findFirstEntry(path, 0).empty()) deleteFile(path);
  } catch (const RunTimeError&) {
  }
}

void deleteFile(const std::string& path) {
  endListingTurn();
  HostPath resolved = resolvePath(path);
  if (!resolved.exists) raiseError(errorFileNotFound, resolved.dosFull + ": No such file or directory");
  struct stat info;
  if (lstat(resolved.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    raiseOpenError(resolved.dosFull, EISDIR);
  if (unlink(resolved.host.c_str()) != 0) raiseOpenError(resolved.dosFull, errno);
}

namespace {

// Before the program waits, what the copy file has received is on the disk;
// before it waits for the user, nothing is read ahead. A directory may
// change while it waits: the search after the wait looks at it again.
void beforeWait(int forKey) {
  endListingTurn();
  if (forKey) stopReadAhead();
  flushFiles();
}

const int beforeWaitSet = (setBeforeWait(beforeWait), 1);

}  // namespace
