// Plain output through a pipe. Lines are gathered and written in large
// blocks: a search that reports a million lines must not make a million
// system calls.
#include "host/pipe_backend.h"

#include "base/byte_vectors.h"
#include "base/cp437.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "base/errors.h"
#include "host/host_signals.h"

namespace {

// Lines gathered for one write; a row of the screen takes at most
// 3 * 80 + 1 bytes of UTF-8 and its line end.
constexpr size_t pendingWrite = 1 << 16;
char pending[pendingWrite + 1024];
size_t pendingSize = 0;
int readerGone = 0;
// The host's reason when it refused the report for another cause than a
// reader gone (a full disk, a closed output): that is a failure to name,
// not a quiet end. 0 when none (or named already).
int writeFailure = 0;

void noteWriteFailed() {
  readerGone = 1;
  if (errno != EPIPE && errno != EINTR && !writeFailure) writeFailure = errno;
}

// Raises the run-time error of a report the host refused, once.
void raiseWriteFailure() {
  if (!writeFailure) return;
  const int error = writeFailure;
  writeFailure = 0;
  raiseError(errorDeviceIo, std::string("standard output: ") + std::strerror(error));
}

void flushPending() {
  if (pendingSize == 0) return;
  if (!readerGone && !writeAll(STDOUT_FILENO, std::string_view(pending, pendingSize))) noteWriteFailed();
  pendingSize = 0;
}

void appendPending(std::string_view cp437) {
  if (pendingSize + 3 * cp437.size() + 2 > sizeof pending) flushPending();
  if (3 * cp437.size() + 2 > sizeof pending) {  // longer than any row: written alone
    std::string utf8;
    appendGlyphsAsUtf8(utf8, cp437);
    if (!readerGone && !writeAll(STDOUT_FILENO, utf8)) noteWriteFailed();
    return;
  }
  pendingSize = size_t(glyphsAsUtf8(cp437, pending + pendingSize) - pending);
}

// Text already in UTF-8, as it stands.
void appendPendingUtf8(std::string_view utf8) {
  if (pendingSize + utf8.size() + 2 > sizeof pending) flushPending();
  if (utf8.size() + 2 > sizeof pending) {
    if (!readerGone && !writeAll(STDOUT_FILENO, utf8)) noteWriteFailed();
    return;
  }
  std::memcpy(pending + pendingSize, utf8.data(), utf8.size());
  pendingSize += utf8.size();
}

}  // namespace

bool writeAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    if (done > 0 && interruptPending()) {
      errno = EINTR;
      return false;
    }
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      // A signal that asks the program to end must not wait on a reader
      // that has stopped reading.
      if (errno == EINTR && !interruptPending()) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

long hostTicks() {
  static timespec start = [] {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
  }();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  double seconds = (now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
  return static_cast<long>(seconds * 18.2065);
}

void sleepTicks(long count) {
  if (count <= 0) return;
  double seconds = count / 18.2065;
  timespec t{static_cast<time_t>(seconds), static_cast<long>((seconds - (time_t)seconds) * 1e9)};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

std::string PipeBackend::waitKey() {
  // No keyboard behind a pipe; a wait for a key would never end.
  return "\r";
}

long PipeBackend::ticks() { return hostTicks(); }

void PipeBackend::waitTicks(long count) {
  flushPending();
  sleepTicks(count);
}

void PipeBackend::flushVideo() {
  flushPending();
  raiseWriteFailure();
}

void PipeBackend::writePlainLine(std::string_view cp437) { writePlainLineParts(cp437, {}, {}); }

void PipeBackend::writePlainUtf8Line(std::string_view utf8) {
  if (readerGone) return;
  appendPendingUtf8(utf8);
  endPlainLine();
}

void PipeBackend::writePlainLineParts(std::string_view first, std::string_view second, std::string_view third) {
  if (readerGone) return;
  char joined[256];  // a row: converted in one go, not part by part
  const size_t length = first.size() + second.size() + third.size();
  if (length <= sizeof joined) {
    // Put together where it goes, and most often (plain ASCII, with the
    // 00h that ends a report line) converted there in place.
    if (pendingSize + 3 * length + 2 > sizeof pending) flushPending();
    char* const to = pending + pendingSize;
    char* at = to;
    for (std::string_view part : {first, second, third}) {
      if (part.empty()) continue;  // an empty view may point nowhere
      std::memcpy(at, part.data(), part.size());
      at += part.size();
    }
    auto* bytes = reinterpret_cast<unsigned char*>(to);
    if (copyPlainAsciiOrNul(bytes, length, bytes)) {
      pendingSize += length;
    } else {
      // (Its 00h bytes are blanks now: the glyph of 00h is a blank too.)
      std::memcpy(joined, to, length);
      pendingSize = size_t(glyphsAsUtf8(std::string_view(joined, length), to) - pending);
    }
  } else {
    appendPending(first);
    appendPending(second);
    appendPending(third);
  }
  endPlainLine();
}

void PipeBackend::endPlainLine() {
  if (pendingSize == sizeof pending) flushPending();
  pending[pendingSize++] = '\n';
  if (lineAtATime_ || pendingSize >= pendingWrite) {
    flushPending();
    // Nobody reads the report any more (txtfind ... | head): stop searching,
    // as a program killed by the broken pipe would.
    if (readerGone) {
      raiseWriteFailure();
      if (int status = signalEndStatus()) endProgram(status);
      endProgram(exitReaderGone);
    }
  }
}

void PipeBackend::writeErrorLine(const std::string& utf8) {
  flushPending();
  writeAll(STDERR_FILENO, utf8 + "\n");
}

void PipeBackend::endSession() { flushPending(); }

int PipeBackend::endRequested() { return signalEndStatus(); }
