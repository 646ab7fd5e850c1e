// Plain output through a pipe. Lines are gathered and written in large
// blocks: a search that reports a million lines must not make a million
// system calls.
#include "host/pipe_backend.h"

#include "dos/cp437.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <unistd.h>

#include "dos/errors.h"
#include "host/host_signals.h"

namespace {

std::string pending;
int readerGone = 0;

void flushPending() {
  if (pending.empty()) return;
  if (!readerGone && !writeAll(STDOUT_FILENO, pending)) readerGone = 1;
  pending.clear();
}

}  // namespace

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    if (done > 0 && interruptPending()) return false;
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

void PipeBackend::flushVideo() { flushPending(); }

void PipeBackend::writePlainLine(std::string_view cp437) {
  if (readerGone) return;
  appendGlyphsAsUtf8(pending, cp437);
  pending += '\n';
  if (lineAtATime_ || pending.size() >= 1 << 16) {
    flushPending();
    // Nobody reads the report any more (txtfind ... | head): stop searching,
    // as a program killed by the broken pipe would.
    if (readerGone) {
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
