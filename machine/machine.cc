// The machine's keyboard, clock and speaker, passed to the backend in force.
// The machine knows its backend only through MachineBackend; the program's
// main installs the host's, a test its script.
#include "machine/machine.h"

#include <cmath>

#include "base/cp437.h"
#include "base/errors.h"
#include "base/wait_hook.h"
#include "machine/video.h"

namespace {

// Until a backend is installed: no screen, no keys, nothing shown.
class NoBackend : public MachineBackend {
 public:
  bool keyWaiting() override { return false; }
  std::string takeKey() override { return ""; }
  std::string waitKey() override { return "\r"; }
  long ticks() override { return ticks_; }
  void waitTicks(long count) override { ticks_ += count; }
  void sound(int, int) override {}
  bool hasScreen() override { return false; }
  void videoChanged() override {}
  void flushVideo() override {}
  void takeOverScreen() override {}
  bool screenTakenOver() override { return false; }
  void writePlainLine(std::string_view) override {}
  void writePlainUtf8Line(std::string_view) override {}
  void writeErrorLine(const std::string&) override {}
  void endSession() override {}
  int endRequested() override { return 0; }

 private:
  long ticks_ = 0;
};

std::unique_ptr<MachineBackend> current = std::make_unique<NoBackend>();

void checkInterrupt() {
  if (int status = current->endRequested()) endProgram(status);
}

}  // namespace

void installBackend(std::unique_ptr<MachineBackend> b) {
  current = std::move(b);
  searchPointsWanted = current->wantsSearchPoints() ? 1 : 0;
  resetVideo();
}

MachineBackend& backend() { return *current; }

void checkEndRequest() { checkInterrupt(); }

void updateScreen() { current->flushVideo(); }

// The backend is asked first: a look at the keyboard is also where it
// learns of a request to end.
bool keyWaiting() {
  bool waiting = current->keyWaiting();
  checkInterrupt();
  return waiting;
}

std::string inkey() {
  std::string key = current->takeKey();
  checkInterrupt();
  return key;
}

std::string waitForKey() {
  // Nothing is read ahead while the program waits for the user, and what
  // the files hold is on the disk.
  runBeforeWait(1);
  current->flushVideo();
  std::string key = current->waitKey();
  checkInterrupt();
  return key;
}

void waitTicks(long count) {
  runBeforeWait(0);
  current->flushVideo();
  current->waitTicks(count);
  checkInterrupt();
}

long secondsToTicks(double seconds) { return std::lround(seconds * 18.2065); }

void waitSeconds(double seconds) { waitTicks(secondsToTicks(seconds)); }

void sound(int hertz, int ticks) { current->sound(hertz, ticks); }

int screenPresent() { return current->hasScreen() ? 1 : 0; }

void setRowsNeeded(int rows) { current->setRowsNeeded(rows); }

int searchPointsWanted = 0;

int64_t searchPointOfBackend(int64_t file, int64_t piece) { return current->searchPoint(file, piece); }

void writeErrorMessage(const std::string& text) {
  current->writeErrorLine(textAsUtf8(text));
}
