// The primitives of every search. The folding table is the program's only
// notion of letter case: a to z and seven accented letters, nothing else.
#include "engine/match_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dos/byte_vectors.h"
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

}  // namespace

std::string foldCase(const std::string& text) {
  std::string out;
  foldCaseInto(text, out);
  return out;
}

void foldCaseInto(const std::string& text, std::string& out) {
  // The plain letters sixteen at a time; the table only where a byte from
  // 80h up may be an accented letter.
  out.resize(text.size());
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
  unsigned char* to = reinterpret_cast<unsigned char*>(out.data());
  if (foldPlainLetters(in, text.size(), to))
    for (size_t i = 0; i < text.size(); ++i) to[i] = foldTable[in[i]];
}

std::string blankControls(const std::string& text) {
  std::string out(text.size(), '\0');
  blankControlBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

int findFrom(int start, const std::string& text, const std::string& pattern) {
  if (text.empty() || start > static_cast<int>(text.size())) return 0;
  if (pattern.empty()) return start;
  if (pattern.size() > text.size()) return 0;
  // Pieces are short: the first byte found with memchr, the rest compared.
  const char* base = text.data();
  const size_t n = pattern.size();
  const char first = pattern[0];
  size_t at = static_cast<size_t>(start - 1);
  while (at + n <= text.size()) {
    const void* hit = std::memchr(base + at, first, text.size() - n + 1 - at);
    if (!hit) return 0;
    at = static_cast<size_t>(static_cast<const char*>(hit) - base);
    if (std::memcmp(base + at + 1, pattern.data() + 1, n - 1) == 0) return static_cast<int>(at) + 1;
    ++at;
  }
  return 0;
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

// At or past the end: a file cut short while it is searched ends the scan.
bool atEnd() { return filePosition(searchFile) >= fileLength(searchFile); }

void scanOnePiece() {
  readBytesInto(searchFile, pieceLength, settings.chunk);
  foldCaseInto(settings.chunk, settings.chunkUpper);
  settings.matchPos = findFrom(1, settings.chunkUpper, settings.searchText);
  // Without an occurrence there is nothing to count.
  settings.matchCount =
      settings.matchPos ? countOccurrences(settings.chunkUpper, settings.searchText) : 0;
}

namespace {

// The accented capitals that folding produces; a text without them matches
// the same whether the accented small letters are folded or not.
bool holdsFoldedAccent(const std::string& text) {
  return text.find_first_of("\x8E\x99\x9A\x90\xA5\x8F\x80") != std::string::npos;
}

// How common a byte of a folded text is in ordinary text files, roughly:
// the search looks for the rarest byte of the text first.
int commonness(unsigned char c) {
  static const char order[] = " ETAOINSRHLDCUMFPGWYBVKXJQZ\r\n.,-0123456789";
  const char* at = std::strchr(order, c);
  return c != 0 && at ? static_cast<int>(sizeof order - (at - order)) : 0;
}

size_t rarestIndex(const std::string& text) {
  size_t best = 0;
  for (size_t i = 1; i < text.size(); ++i)
    if (commonness(static_cast<unsigned char>(text[i])) <
        commonness(static_cast<unsigned char>(text[best])))
      best = i;
  return best;
}

// The offset of the first occurrence of `text` in `folded` at or after `at`
// that lies wholly inside one piece, or npos.
size_t firstContained(const std::string& folded, size_t at, const std::string& text, size_t rare) {
  const size_t n = text.size();
  const char key = text[rare];
  const char* base = folded.data();
  while (at + n <= folded.size()) {
    const void* hit = std::memchr(base + at + rare, key, folded.size() - n + 1 - at);
    if (!hit) return std::string::npos;
    size_t start = static_cast<size_t>(static_cast<const char*>(hit) - base) - rare;
    if (std::memcmp(base + start, text.data(), n) == 0 &&
        start % pieceLength + n <= static_cast<size_t>(pieceLength))
      return start;
    at = start + 1;
  }
  return std::string::npos;
}

void foldInto(const char* from, size_t count, char* to, bool accents) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(from);
  unsigned char* out = reinterpret_cast<unsigned char*>(to);
  if (accents) {
    for (size_t i = 0; i < count; ++i) out[i] = foldTable[in[i]];
    return;
  }
  foldPlainLetters(in, count, out);
}

}  // namespace

int64_t piecesWithoutText() {
  const std::string& text = settings.searchText;
  if (text.empty()) return 0;
  std::string_view bytes = bufferedBytes(searchFile);
  const int64_t whole = static_cast<int64_t>(bytes.size()) / pieceLength;
  if (text.size() > static_cast<size_t>(pieceLength)) return whole;
  const bool accents = holdsFoldedAccent(text);
  static std::string rareFor;
  static size_t rare = 0;
  if (rareFor != text) {
    rare = rarestIndex(text);
    rareFor = text;
  }
  static thread_local std::string folded;
  // Look ahead in growing steps, so that a file dense with matches does not
  // fold far more than it reports.
  int64_t done = 0;
  int64_t step = 1;
  while (done < whole) {
    int64_t count = std::min(step, whole - done);
    size_t start = static_cast<size_t>(done * pieceLength);
    size_t length = static_cast<size_t>(count * pieceLength);
    folded.resize(length);
    foldInto(bytes.data() + start, length, folded.data(), accents);
    size_t hit = firstContained(folded, 0, text, rare);
    if (hit != std::string::npos) return done + static_cast<int64_t>(hit / pieceLength);
    done += count;
    step = std::min<int64_t>(step * 4, 1024);
  }
  return whole;
}
