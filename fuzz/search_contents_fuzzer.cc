// Arbitrary file contents and search lists, searched for an arbitrary text.
// Layout: an options byte, the lengths of the text (1 byte), of the list (2
// bytes, low first) and of the keys (1 byte), then the text, the list, the
// keys, and the rest as the file C:\F.TXT. The options byte: bit 0 a screen,
// bit 1 a copy file, bit 2 with the screen off, bit 3 -p, bit 4 -tp, bits 5
// to 7 a colour (0 none).
#include <string>
#include <vector>

#include "cli/txtfind_run.h"
#include "fuzz/support/fuzz_machine.h"
#include "tests/support/scripted_machine.h"

namespace {

void searchOnce(const std::string& place, const std::string& text, int options, const std::string& keys) {
  ScriptedBackend& machine = installScriptedMachine(options & 1);
  pressFuzzKeys(machine, keys);
  std::vector<std::string> arguments{place, "\"" + text + "\""};
  if (options & 2) arguments.push_back(options & 4 ? "//C:\\OUT.TXT" : "/C:\\OUT.TXT");
  if (options & 8) arguments.push_back("-p");
  if (options & 16) arguments.push_back("-tp");
  if (options >> 5) arguments.push_back("-" + std::to_string(options >> 5));
  try {
    runTxtfind(arguments);
  } catch (const ScriptExhausted&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  int options = data[0];
  size_t textLength = data[1], listLength = data[2] | data[3] << 8, keysLength = data[4];
  std::string rest(reinterpret_cast<const char*>(data) + 5, size - 5);
  if (textLength + listLength + keysLength > rest.size()) return 0;
  std::string text = withoutNul(rest.substr(0, textLength));
  std::string list = rest.substr(textLength, listLength);
  std::string keys = rest.substr(textLength + listLength, keysLength);
  inBothCharsets([&] {
    std::unique_ptr<TempDrive> drive = makeFuzzDrive();
    drive->write("F.TXT", rest.substr(textLength + listLength + keysLength));
    drive->write("FL.LST", list);
    searchOnce("C:\\F.TXT", text, options, keys);
    searchOnce("-C:\\FL.LST", text, options, keys);
  });
  return 0;
}
