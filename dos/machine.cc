// The machine's keyboard, clock and speaker, passed to the backend in force.
#include "dos/machine.h"

#include <cmath>

#include "dos/cp437.h"
#include "dos/files.h"
#include "dos/host_signals.h"
#include "dos/scripted_backend.h"
#include "dos/video.h"

namespace {

// Forwards the keyboard, clock, speaker and error-line calls to one process-wide backend, a
// scripted one until installBackend swaps it. Calls that poll for a key look for a pending signal
// before asking the backend; calls that wait do so once it returns.
std::unique_ptr<MachineBackend> current = std::make_unique<ScriptedBackend>();

}  // namespace

void installBackend(std::unique_ptr<MachineBackend> b) {
  current = std::move(b);
  resetVideo();
}

MachineBackend& backend() { return *current; }

bool keyWaiting() {
  checkInterrupt();
  return current->keyWaiting();
}

std::string inkey() {
  checkInterrupt();
  return current->takeKey();
}

std::string waitForKey() {
  // File lines and screen output still buffered go out before the program blocks.
  flushFiles();
  current->flushVideo();
  std::string key = current->waitKey();
  checkInterrupt();
  return key;
}

long biosTicks() { return current->ticks(); }

void waitTicks(long count) {
  flushFiles();
  current->flushVideo();
  current->waitTicks(count);
  checkInterrupt();
}

// Rounds to the nearest tick: 0.5 seconds is 9.10, so 9.
long secondsToTicks(double seconds) { return std::lround(seconds * 18.2065); }

void waitSeconds(double seconds) { waitTicks(secondsToTicks(seconds)); }

void sound(int hertz, int ticks) { current->sound(hertz, ticks); }

int screenPresent() { return current->hasScreen() ? 1 : 0; }

void writeErrorMessage(const std::string& text) {
  current->writeErrorLine(glyphsToUtf8(text));
}
