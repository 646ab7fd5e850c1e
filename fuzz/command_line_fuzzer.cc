// Whole txtfind command lines, run in-process on a fresh drive: the input's
// lines are the arguments; the first line's first byte chooses a screen (bit
// 0) and the rest of that line is the keys pressed.
#include <string>
#include <vector>

#include "cli/txtfind_run.h"
#include "fuzz/support/fuzz_machine.h"
#include "tests/support/scripted_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= input.size() && lines.size() < 16) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    lines.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines[0].empty()) return 0;
  std::vector<std::string> arguments;
  for (size_t i = 1; i < lines.size(); ++i) arguments.push_back(withoutNul(lines[i]));
  inBothCharsets([&] {
    std::unique_ptr<TempDrive> drive = makeFuzzDrive();
    ScriptedBackend& machine = installScriptedMachine(lines[0][0] & 1);
    pressFuzzKeys(machine, lines[0].substr(1));
    try {
      runTxtfind(arguments);
    } catch (const ScriptExhausted&) {
    }
  });
  return 0;
}
