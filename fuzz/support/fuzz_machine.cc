#include "fuzz/support/fuzz_machine.h"

#include "base/charset.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

namespace {

// A search list may name the copy file's directory many times: each search
// of the copy file appends its own report, so it can double again and
// again. Files stop at 1 MiB, which the program meets as a failed write
// (its error path), not as a signal.
void limitFileSizes() {
  static const int done = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1 << 20, 1 << 20};
    return setrlimit(RLIMIT_FSIZE, &limit);
  }();
  (void)done;
}

}  // namespace

std::unique_ptr<TempDrive> makeFuzzDrive() {
  limitFileSizes();
  auto drive = std::make_unique<TempDrive>();
  drive->write("NOTES/A.TXT", "We live on Main Street, the main street of town.\r\nBye.\r\n");
  drive->write("NOTES/B.TXT", "nothing to see");
  drive->write("NOTES/SUB/C.TXT", std::string(69, 'x') + "main\r\n" + std::string(140, 'y') + "MAIN");
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += char(b);
  drive->write("BIN.DAT", everyByte + everyByte);
  drive->write("EMPTY.TXT", "");
  drive->write("L.LST", "C:\\NOTES\\A.TXT\r\nC:\\NOTES\\*.TXT\r\nC:\\MISSING.TXT\r\nC:\\BIN.DAT\r\n");
  return drive;
}

void pressFuzzKeys(ScriptedBackend& machine, const std::string& bytes) {
  static const char extended[] = "HPKMIQGO;<=>?@ABCDRS";  // arrows, pages, ends, F1-F10, Ins, Del
  int delay = 0;
  for (unsigned char b : bytes) {
    if (b == 0xFF) {
      machine.requestEnd(130, delay);
    } else if (b == 0xFE) {
      delay += 200;
    } else if (b >= 0xE0) {
      machine.pressKey(std::string(1, '\0') + extended[(b - 0xE0) % (sizeof extended - 1)], delay);
    } else {
      machine.pressKey(std::string(1, char(b)), delay);
    }
  }
}

std::string withoutNul(std::string bytes) {
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  return bytes;
}

void inBothCharsets(const std::function<void()>& once) {
  for (int utf8 : {0, 1}) {
    setUtf8Text(utf8);
    once();
  }
  setUtf8Text(0);
}
