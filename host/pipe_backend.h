// The host machine when standard output is not a terminal, or a terminal
// too narrow for the screen: plain lines on standard output, no keyboard,
// the real clock.
#pragma once

#include "machine/machine.h"

class PipeBackend : public MachineBackend {
 public:
  /// `lineAtATime` 1 writes each line as soon as it is complete (a person
  /// reads them); 0 gathers lines into large blocks (a program reads them).
  explicit PipeBackend(int lineAtATime = 0) : lineAtATime_(lineAtATime) {}
  bool keyWaiting() override { return false; }
  std::string takeKey() override { return ""; }
  std::string waitKey() override;
  long ticks() override;
  void waitTicks(long count) override;
  void sound(int, int) override {}
  bool hasScreen() override { return false; }
  void videoChanged() override {}
  void flushVideo() override;
  void takeOverScreen() override {}
  bool screenTakenOver() override { return false; }
  void writePlainLine(std::string_view cp437) override;
  void writePlainLineParts(std::string_view first, std::string_view second, std::string_view third) override;
  void writePlainUtf8Line(std::string_view utf8) override;
  void writeErrorLine(const std::string& utf8) override;
  void endSession() override;
  int endRequested() override;

 private:
  // The line end after a line, and the write when enough is pending.
  void endPlainLine();
  int lineAtATime_;
};

/// Writes all of `text` to `fd`, retrying after interruptions; false when
/// the other end is closed or the write fails.
bool writeAll(int fd, std::string_view text);

/// BIOS ticks since the process started, from the host's monotonic clock.
long hostTicks();

/// Sleeps `count` ticks of real time.
void sleepTicks(long count);
