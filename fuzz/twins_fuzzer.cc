// Both ways compared on generated drives, command lines and keys: a run with
// no read-ahead thread and every piece on its own, and one with the threads
// and the runs of clean pieces, must show and leave the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/charset.h"
#include "cli/txtfind_run.h"
#include "fuzz/support/fuzz_machine.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/twins.h"

namespace {

// The input read byte by byte; 0 once it is used up.
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  int next() { return at < size ? data[at++] : 0; }
};

// A generated file: pieces of a few letters, the text among them.
std::string contents(Bytes& in, const std::string& text) {
  static const char letters[] = "aAbB \r\n\x82\x90x";
  const int length = in.next() * 13 + in.next() % 7;
  std::string bytes;
  for (int i = 0; i < length; ++i) bytes += letters[(i * 7 + length) % (sizeof letters - 1)];
  for (int hits = in.next() % 5; hits > 0 && !bytes.empty(); --hits) {
    size_t at = size_t(in.next() * 29) % bytes.size();
    bytes.replace(at, std::min(text.size(), bytes.size() - at), text);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  const int route = in.next() % 4;
  const int options = in.next();
  // Bit 5: UTF-8, with letters of two bytes in either case and a stray byte.
  const int utf8 = options & 32 ? 1 : 0;
  static const char* const cp437Letters[] = {"a", "b", "A", "B", " ", "\x82"};
  static const char* const utf8Letters[] = {"a", "b", "A", "B", " ", "é", "É", "\xC3"};
  std::string text;
  for (int n = 1 + in.next() % 3; n > 0; --n)
    text += utf8 ? utf8Letters[in.next() % 8] : cp437Letters[in.next() % 6];
  struct File {
    std::string name, bytes;
  };
  std::vector<File> files;
  static const char* const names[] = {"D/A.TXT", "D/B.TXT", "D/S/C.TXT", "D/S/T/E.TXT", "D/U/F.DAT", "G.TXT"};
  for (const char* name : names) files.push_back({name, contents(in, text)});
  std::vector<std::string> keys;
  static const char* const pauseKeys[] = {"\r", "\b", " ", "x", "\x1B", "\r", "\b", "\r"};
  for (int n = in.next() % 24; n > 0; --n) keys.push_back(pauseKeys[in.next() % 8]);
  const int pieceKeyFile = 1 + in.next() % 4;
  const int pieceKeyPiece = 1 + in.next() % 40;
  const int pieceKey = in.next() % 3;  // 0 none, 1 a letter, 2 ESC

  std::vector<std::string> arguments;
  static const char* const places[] = {"C:\\G.TXT", "C:\\D\\*.TXT", "-C:\\L.LST", "C:\\D\\*.*"};
  arguments.push_back(places[route]);
  arguments.push_back("\"" + text + "\"");
  if (route == 3) arguments.push_back("-r");
  if (options & 1) arguments.push_back("-p");
  if (options & 2) arguments.push_back("-tp");
  if (options & 4) arguments.push_back(options & 8 ? "//C:\\D\\OUT.TXT" : "/C:\\D\\OUT.TXT");

  TwinRun twin;
  twin.name = "generated";
  twin.withScreen = options & 16 ? 0 : 1;
  twin.files = [files](const TempDrive& d) {
    for (const File& f : files) d.write(f.name, f.bytes);
    d.write("L.LST", "C:\\G.TXT\r\nC:\\D\\S\\*.TXT\r\nC:\\NONE.TXT\r\nC:\\D\\U\\F.DAT\r\n");
  };
  twin.script = [keys, pieceKeyFile, pieceKeyPiece, pieceKey](ScriptedBackend& m, const TempDrive&) {
    if (pieceKey) m.pressKeyAtPiece(pieceKey == 1 ? "q" : "\x1B", pieceKeyFile, pieceKeyPiece);
    for (const std::string& key : keys) m.pressKey(key, 1 << 30);
  };
  twin.run = [arguments] {
    try {
      return runTxtfind(arguments);
    } catch (const ScriptExhausted&) {
      return -1;
    }
  };
  setUtf8Text(utf8);
  RunRecord plain = makeRun(twin, 0);
  RunRecord fast = makeRun(twin, 1, 2);
  setUtf8Text(0);
  std::string difference = firstDifference(plain, fast);
  if (!difference.empty()) {
    std::fprintf(stderr, "the two ways differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
