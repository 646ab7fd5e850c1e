// The scripted machine of the in-process tests.
#include "tests/support/scripted_machine.h"

#include <memory>

#include "base/cp437.h"
#include "disk/files.h"
#include "disk/read_ahead.h"
#include "interactive/txtfindp_run.h"
#include "machine/video.h"
#include "settings/run_settings.h"

// Sets up the scripted machine for a test, feeds it the answers of a dialogue and turns the screen
// back into text. installScriptedMachine comes first: it resets the open files, the backend and
// the global settings, and typeAnswers then queues keys on the machine it returns.
// runTxtfindpScript runs the program against that script and turns an exhausted script into a
// status. Rows are numbered from 1, though the cells of a screen are indexed from 0.
ReadAheadThreads::ReadAheadThreads(int count) { setReadAheadThreads(count); }

// The count in force before this object is not remembered, so an inner one that ends also cancels
// the setting of an outer one.
ReadAheadThreads::~ReadAheadThreads() { setReadAheadThreads(-1); }

ScriptedBackend& installScriptedMachine(int withScreen) {
  closeAllFiles();
  unlockFile();
  auto machine = std::make_unique<ScriptedBackend>(withScreen);
  // Taken before the move empties the pointer; the machine itself stays at its address, so the
  // reference remains good while the backend is installed.
  ScriptedBackend& ref = *machine;
  installBackend(std::move(machine));
  settings = RunSettings{};
  return ref;
}

std::string screenLine(int row) {
  std::string text = rowCharacters(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> screenLines() {
  std::vector<std::string> lines;
  for (int r = 1; r <= screenRows; ++r) lines.push_back(screenLine(r));
  return lines;
}

std::string attributesOf(int row, int first, int last) {
  // Columns count from 1 and `last` is included: first 3 and last 5 give substr(2, 3).
  return rowAttributes(row).substr(first - 1, last - first + 1);
}

std::string repeatedAttribute(int attribute, int count) {
  return std::string(count, static_cast<char>(attribute));
}

std::vector<std::string> fileHeaders(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines)
    if (line.rfind("FILE: ", 0) == 0) names.push_back(line.substr(6));
  return names;
}

std::vector<std::string> fileHeaders(const VideoMemory& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= screenRows; ++row) {
    std::string text;
    for (int c = 0; c < screenColumns; ++c) text += char(screen.cells[(row - 1) * screenColumns + c].character);
    std::string utf8 = glyphsToUtf8(text);
    while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
    lines.push_back(utf8);
  }
  return fileHeaders(lines);
}

void typeAnswers(ScriptedBackend& machine, const std::vector<std::string>& answers) {
  for (const std::string& a : answers) {
    // A due look this far ahead hides the key from keyWaiting and takeKey, while waitKey, which
    // ignores the look count, takes it at once.
    for (char c : a) machine.pressKey(std::string(1, c), 1000000);
    machine.pressKey("\r", 1000000);
  }
}

int keysOf(const std::vector<std::string>& answers) {
  int keys = 0;
  // The 1 is the ENTER: the answers "AB" and "" make 3 + 1 = 4 keys.
  for (const std::string& a : answers) keys += int(a.size()) + 1;
  return keys;
}

int runTxtfindpScript() {
  try {
    return runTxtfindp();
  } catch (const ScriptExhausted&) {
    return -1;
  }
}
