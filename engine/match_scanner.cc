// The primitives of every search. The folding table is the program's only
// notion of letter case: a to z and seven accented letters, nothing else.
#include "engine/match_scanner.h"

#include <array>
#include <cstring>

#include "dos/files.h"
#include "engine/run_settings.h"

namespace {

constexpr std::array<unsigned char, 256> makeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  t[0x84] = 0x8E;  // ä Ä
  t[0x94] = 0x99;  // ö Ö
  t[0x81] = 0x9A;  // ü Ü
  t[0x82] = 0x90;  // é É
  t[0xA4] = 0xA5;  // ñ Ñ
  t[0x86] = 0x8F;  // å Å
  t[0x87] = 0x80;  // ç Ç
  return t;
}

constexpr std::array<unsigned char, 256> foldTable = makeFoldTable();

bool isBlankedControl(unsigned char b) { return (b >= 0x01 && b <= 0x0E) || b == 0x1A; }

}  // namespace

std::string foldCase(const std::string& text) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char>(foldTable[static_cast<unsigned char>(text[i])]);
  return out;
}

std::string blankControls(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (isBlankedControl(static_cast<unsigned char>(c))) c = ' ';
  return out;
}

int findFrom(int start, const std::string& text, const std::string& pattern) {
  if (text.empty() || start > static_cast<int>(text.size())) return 0;
  if (pattern.empty()) return start;
  if (pattern.size() > text.size()) return 0;
  const char* base = text.data();
  const char* from = base + (start - 1);
  const char* end = base + text.size();
  const void* hit = memmem(from, static_cast<size_t>(end - from), pattern.data(), pattern.size());
  return hit ? static_cast<int>(static_cast<const char*>(hit) - base) + 1 : 0;
}

int countOccurrences(const std::string& text, const std::string& pattern) {
  if (pattern.empty()) return 0;
  int count = 0;
  int at = 1;
  while (int p = findFrom(at, text, pattern)) {
    ++count;
    at = p + static_cast<int>(pattern.size());
  }
  return count;
}

std::string readChunk() { return readBytes(searchFile, pieceLength); }

bool atEnd() { return filePosition(searchFile) == fileLength(searchFile); }

void scanOnePiece() {
  settings.chunk = readChunk();
  settings.chunkUpper = foldCase(settings.chunk);
  settings.matchPos = findFrom(1, settings.chunkUpper, settings.searchText);
  settings.matchCount = countOccurrences(settings.chunkUpper, settings.searchText);
}
