// The primitives of every search. Letter case is the character set's own:
// in code page 437 a to z and seven accented letters (base/cp437), nothing
// else; in UTF-8 a to z and every letter whose upper case has a form of the
// same length (base/utf8), so that every byte keeps its place.
#include "engine/match_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "base/byte_vectors.h"
#include "base/charset.h"
#include "base/cp437.h"
#include "base/utf8.h"
#include "disk/files.h"
#include "disk/read_ahead.h"
#include "machine/machine.h"
#include "settings/run_settings.h"

namespace {

// dosUpperByte of every byte value, for the loops that fold a piece or
// compare a place the filter found a byte at a time; in UTF-8, where a
// byte from 80h up is folded only as part of its character, a to z alone.
const unsigned char* foldTable() {
  static const std::array<unsigned char, 256> cp437 = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = cp437UpperByte(static_cast<uint8_t>(b));
    return t;
  }();
  static const std::array<unsigned char, 256> ascii = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 32 : b);
    return t;
  }();
  return utf8Text() ? ascii.data() : cp437.data();
}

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
  if (foldPlainLetters(in, text.size(), to)) {
    if (utf8Text()) {
      utf8UpperInPlace(out.data(), out.size());
      return;
    }
    const unsigned char* fold = foldTable();
    for (size_t i = 0; i < text.size(); ++i) to[i] = fold[in[i]];
  }
}

void blankControlsInPlace(std::string& text) {
  unsigned char* bytes = reinterpret_cast<unsigned char*>(text.data());
  blankControlBytes(bytes, text.size(), bytes);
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

int countOccurrences(const std::string& text, const std::string& pattern, int startsWithin) {
  if (pattern.empty()) return 0;
  int count = 0;
  int at = 1;
  while (int p = findFrom(at, text, pattern)) {
    if (p > startsWithin) break;
    ++count;
    at = p + static_cast<int>(pattern.size());
  }
  return count;
}

std::string readChunk() { return readBytes(searchFile, pieceLength); }

// At or past the end: a file cut short while it is searched ends the scan.
bool atEnd() { return filePosition(searchFile) >= fileLength(searchFile); }

namespace {

// The read position of the piece that the buffer's occurrence list has just
// shown to hold the text; -1 when none.
int64_t occurrenceShownAt = -1;

}  // namespace

void scanOnePiece() {
  const int64_t at = filePosition(searchFile);
  readBytesInto(searchFile, pieceLength, settings.scan.chunk);
  // Where and how often the text stands only matter to the highlight walk;
  // without it, a piece that the occurrence list holds needs no scan.
  const int highlighted = !settings.options.screenOff && screenPresent();
  const int known = at == occurrenceShownAt;
  occurrenceShownAt = -1;
  if (known && !highlighted) {
    settings.scan.matchPos = 1;
    settings.scan.matchCount = 1;
    return;
  }
  foldPieceInto(settings.scan.chunk, settings.scan.chunkUpper);
  const std::string& text = settings.options.searchText;
  const int inPiece = static_cast<int>(settings.scan.chunk.size());
  settings.scan.matchPos = findFrom(1, settings.scan.chunkUpper, text);
  if (settings.scan.matchPos > inPiece) settings.scan.matchPos = 0;
  // Without an occurrence there is nothing to count; with one, the count
  // goes on from the first, as it would from the start.
  settings.scan.matchCount = 0;
  if (settings.scan.matchPos > 0 && !text.empty() && highlighted)
    settings.scan.matchCount = countOccurrences(settings.scan.chunkUpper, text, inPiece);
}

void foldPieceInto(const std::string& piece, std::string& upper, int blanked) {
  // An occurrence that begins in the piece may run on past its end: the
  // piece is folded with the bytes after it that the text may take.
  const size_t runOn = settings.options.searchText.size();
  if (runOn < 2) {
    foldCaseInto(piece, upper);
    return;
  }
  static std::string following, joined;
  peekBytesInto(searchFile, static_cast<int>(runOn - 1), following);
  if (following.empty()) {
    foldCaseInto(piece, upper);
    return;
  }
  if (blanked) blankControlsInPlace(following);
  joined.assign(piece);
  joined += following;
  foldCaseInto(joined, upper);
}

namespace {

// How common a byte of a folded text is in ordinary text files, roughly:
// the search looks for the rarest bytes of the text first.
int commonness(unsigned char c) {
  static const char order[] = " ETAOINSRHLDCUMFPGWYBVKXJQZ\r\n.,-0123456789";
  const char* at = std::strchr(order, c);
  return c != 0 && at ? static_cast<int>(sizeof order - (at - order)) : 0;
}

// The other byte that folds to the folded byte `c` (its small letter), or
// `c` itself when only it does.
unsigned char otherFormOf(unsigned char c) {
  for (int b = 0; b < 256; ++b)
    if (b != c && foldTable()[b] == c) return static_cast<unsigned char>(b);
  return c;
}

// What the buffer is filtered for: two bytes of the text, each in both its
// forms, at their distance in the text; a place where both stand is checked
// whole.
struct PairFilter {
  std::string text;
  int usable = 1;     // 0: no byte of the text tells where it may stand (UTF-8)
  int utf8 = 0;       // a place found is checked by folding its piece as UTF-8
  size_t first = 0;   // offset in the text of the earlier byte
  size_t second = 0;  // offset of the later one (equal for a text of one byte)
  unsigned char a = 0, otherA = 0, b = 0, otherB = 0;
};

// In UTF-8, for each byte of the folded text, the other byte a file may
// hold there (the byte itself when only it folds to it), or -1 when more
// than two may: a byte from 80h up may stand for another in the file (the
// second byte of "É" is that of "é" plus 20h, and the first byte of "Р"
// differs from that of "р"), so each character's forms, all that fold to it,
// are looked at. A byte of no valid character may come from any character.
std::vector<int> otherBytesOf(const std::string& text) {
  std::vector<int> other(text.size(), -1);
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      other[i++] = otherFormOf(b);
      continue;
    }
    char32_t c;
    const int length = decodeUtf8(text, i, c);
    if (length == 0) {
      ++i;
      continue;
    }
    std::vector<std::string> forms;
    for (char32_t form : utf8FormsOf(c)) {
      forms.emplace_back();
      appendUtf8(forms.back(), form);
    }
    for (int k = 0; k < length; ++k) {
      const unsigned char own = static_cast<unsigned char>(text[i + size_t(k)]);
      int second = -1, ownSeen = 0, more = forms.empty();
      for (const std::string& form : forms) {
        const unsigned char x = static_cast<unsigned char>(form[size_t(k)]);
        if (x == own)
          ownSeen = 1;
        else if (second < 0 || second == x)
          second = x;
        else
          more = 1;
      }
      if (ownSeen && !more) other[i + size_t(k)] = second < 0 ? own : second;
    }
    i += size_t(length);
  }
  return other;
}

// How rare a byte is as a place to look first: in UTF-8 a lead byte is
// common in a file of the same script, a continuation byte tells more.
int rarenessCost(unsigned char b, int utf8) { return utf8 && b >= 0xC0 ? commonness(' ') : commonness(b); }

PairFilter filterFor(const std::string& text) {
  PairFilter f;
  f.text = text;
  f.utf8 = utf8Text();
  std::vector<int> other(text.size(), 0);
  if (f.utf8)
    other = otherBytesOf(text);
  else
    for (size_t i = 0; i < text.size(); ++i) other[i] = otherFormOf(uint8_t(text[i]));
  auto cost = [&](size_t i) { return rarenessCost(uint8_t(text[i]), f.utf8); };
  size_t rarest = text.size();
  for (size_t i = 0; i < text.size(); ++i)
    if (other[i] >= 0 && (rarest == text.size() || cost(i) < cost(rarest))) rarest = i;
  if (rarest == text.size()) {
    f.usable = 0;
    return f;
  }
  size_t next = rarest;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != rarest && other[i] >= 0 && (next == rarest || cost(i) < cost(next))) next = i;
  f.first = std::min(rarest, next);
  f.second = std::max(rarest, next);
  f.a = uint8_t(text[f.first]);
  f.b = uint8_t(text[f.second]);
  f.otherA = uint8_t(other[f.first]);
  f.otherB = uint8_t(other[f.second]);
  return f;
}

bool foldsTo(const unsigned char* raw, const std::string& text) {
  const unsigned char* fold = foldTable();
  for (size_t k = 0; k < text.size(); ++k)
    if (fold[raw[k]] != static_cast<unsigned char>(text[k])) return false;
  return true;
}

// Whether the piece at `piece`, `length` bytes long, holds `text` at
// `offset`, folded whole from its start as UTF-8 (a character is folded as
// a whole, or not at all).
bool pieceFoldsTo(const unsigned char* piece, size_t length, size_t offset, const std::string& text) {
  // A piece of ASCII alone folds byte by byte, as in code page 437.
  unsigned char high = 0;
  for (size_t i = 0; i < length; ++i) high |= piece[i];
  if (high < 0x80) return foldsTo(piece + offset, text);
  thread_local std::string folded;
  folded.assign(reinterpret_cast<const char*>(piece), length);
  utf8UpperInPlace(folded.data(), folded.size());
  return folded.compare(offset, text.size(), text) == 0;
}

}  // namespace

namespace {

// The pieces of one filling of the read buffer that hold an occurrence,
// found in one pass over it: the driver asks at every piece, and each ask
// is then a look into this list.
struct OccurrencePieces {
  uint64_t fill = 0;
  int64_t base = 0;                  // read position the pieces are counted from
  int64_t end = 0;                   // end of the pieces looked at
  uint64_t look = 0;                 // the look (the text) they were found for
  std::vector<int64_t> starts;       // read positions of the pieces holding one, ascending
  size_t next = 0;
};

// The pieces among the first `looked` bytes of `data` (whole pieces but
// for a last one that ends the file) in which an occurrence of the text
// begins, into `starts` as `base` plus their offsets. An occurrence may run
// on past its piece's end, into the bytes that follow up to `size` (as many
// as the longest text needs, or up to the end of the file). `candidates` is
// room for the pairs found (each thread that looks has its own).
void findPiecesHolding(const PairFilter& filter, const unsigned char* data, size_t looked, size_t size,
                       int64_t base, std::vector<uint32_t>& candidates, std::vector<int64_t>& starts) {
  candidates.clear();
  const size_t n = filter.text.size();
  findBytePairs(data, size, filter.a, filter.otherA, filter.second - filter.first, filter.b, filter.otherB,
                candidates);
  int64_t lastPiece = -1;
  for (uint32_t p : candidates) {
    if (p < filter.first) continue;
    size_t start = p - filter.first;
    if (start >= looked) break;
    int64_t piece = static_cast<int64_t>(start / pieceLength);
    if (piece == lastPiece) continue;
    const size_t offset = start % pieceLength;
    // A piece is folded with the bytes an occurrence in it may run on into.
    const size_t length = std::min(static_cast<size_t>(pieceLength) + n - 1, size - (start - offset));
    if (start + n <= size && (filter.utf8 ? pieceFoldsTo(data + (start - offset), length, offset, filter.text)
                                          : foldsTo(data + start, filter.text))) {
      starts.push_back(base + piece * pieceLength);
      lastPiece = piece;
    }
  }
}

void findOccurrencePieces(OccurrencePieces& found, const PairFilter& filter, const unsigned char* data,
                          size_t looked, size_t size) {
  static std::vector<uint32_t> candidates;
  findPiecesHolding(filter, data, looked, size, found.base, candidates, found.starts);
}

// The same look on a read-ahead thread, in a whole file or in a window of
// one that starts at `base`.
void lookAhead(const void* text, const unsigned char* bytes, size_t looked, size_t size, int64_t base,
               std::vector<int64_t>& pieces) {
  thread_local std::vector<uint32_t> candidates;
  findPiecesHolding(*static_cast<const PairFilter*>(text), bytes, looked, size, base, candidates, pieces);
}

// The look the threads make now; 0 for none.
uint64_t aheadLook = 0;

}  // namespace

namespace {

int pieceByPiece = 0;

// The filter of the text looked for last, whose look the threads make.
PairFilter lookFilter;

// The filter of `searchText` (as it is to be matched now): the threads look
// for it in the files they read whole from the first time it is asked for.
const PairFilter& filterInForce() {
  const std::string& text = settings.options.searchText;
  if (lookFilter.text != text || lookFilter.utf8 != utf8Text()) {
    lookFilter = filterFor(text);
    static uint64_t looks = 0;
    aheadLook = ++looks;
    setAheadLook(lookFilter.usable ? lookAhead : nullptr, std::make_shared<const PairFilter>(lookFilter), aheadLook);
  }
  return lookFilter;
}

}  // namespace

void startLookingAhead() {
  const std::string& text = settings.options.searchText;
  if (!text.empty() && !pieceByPiece && text.size() <= static_cast<size_t>(pieceLength)) filterInForce();
}

uint64_t aheadLookInForce() {
  const std::string& text = settings.options.searchText;
  if (text.empty() || pieceByPiece || text.size() > static_cast<size_t>(pieceLength)) return 0;
  if (!lookFilter.usable || lookFilter.text != text || lookFilter.utf8 != utf8Text()) return 0;
  return aheadLook;
}

void setPieceByPiece(int on) { pieceByPiece = on ? 1 : 0; }

int64_t piecesWithoutText() {
  occurrenceShownAt = -1;
  const std::string& text = settings.options.searchText;
  if (text.empty() || pieceByPiece) return 0;
  std::string_view bytes = bufferedBytes(searchFile);
  const int64_t size = static_cast<int64_t>(bytes.size());
  // Where the buffer holds the rest of the file, its last piece, shorter,
  // is looked at with the rest: a small file's last piece was a tenth of
  // the program's own work in a directory of 100,000 small files.
  const int64_t position = filePosition(searchFile);
  const int toEnd = position + size == fileLength(searchFile);
  int64_t pieces = toEnd ? (size + pieceLength - 1) / pieceLength : size / pieceLength;
  // A text longer than a piece runs on into the next one or more: it is
  // looked for piece by piece (no thread looks for it).
  if (text.size() > static_cast<size_t>(pieceLength)) return 0;
  const PairFilter& filter = filterInForce();
  // A text none of whose bytes tells where it may stand is looked for
  // piece by piece.
  if (!filter.usable) return 0;
  static OccurrencePieces found;
  const uint64_t fill = bufferFill(searchFile);
  // (The look's number names the text: no second compare of the text.)
  if (found.fill != fill || found.look != aheadLook || position < found.base || position >= found.end ||
      (position - found.base) % pieceLength != 0) {
    // The raw bytes are filtered in place, nothing is copied; only a place
    // where both bytes stand is folded and compared.
    found.fill = fill;
    found.look = aheadLook;
    found.base = position;
    found.starts.clear();
    found.next = 0;
    // A file or a window a thread read was looked at there, as it is here,
    // with the bytes that follow it.
    const std::vector<int64_t>* ahead = piecesFoundAhead(searchFile, aheadLook);
    if (ahead) {
      found.starts.assign(ahead->begin(), ahead->end());
    } else {
      // An occurrence may run on past its piece into the next one: short
      // of the end of the file, only the pieces whose every occurrence
      // ends within the buffer are looked at here, the last one or two
      // piece by piece.
      const int64_t runOn = static_cast<int64_t>(text.size()) - 1;
      if (!toEnd) pieces = size >= runOn ? std::min(pieces, (size - runOn) / pieceLength) : 0;
      const size_t looked = static_cast<size_t>(toEnd ? size : pieces * pieceLength);
      findOccurrencePieces(found, filter, reinterpret_cast<const unsigned char*>(bytes.data()), looked,
                           static_cast<size_t>(size));
    }
    found.end = position + pieces * pieceLength;
  }
  // The position moves back as well as forth (BACKSPACE at the text-match
  // pause): the next piece holding the text is looked up from it, wherever
  // the last look stood. It mostly stands a piece on from the last one
  // found, which a step or two finds: a binary search at every piece was a
  // sixth of a search for a text in nearly half the pieces.
  size_t next = found.next;
  const size_t count = found.starts.size();
  if (next > count || (next > 0 && found.starts[next - 1] >= position)) {
    next = size_t(std::lower_bound(found.starts.begin(), found.starts.end(), position) - found.starts.begin());
  } else {
    for (int steps = 0; next < count && found.starts[next] < position; ++next)
      if (++steps == 8) {
        next = size_t(std::lower_bound(found.starts.begin() + long(next), found.starts.end(), position) -
                      found.starts.begin());
        break;
      }
  }
  found.next = next;
  const int64_t until = found.next < found.starts.size() ? std::min(found.starts[found.next], found.end) : found.end;
  if (found.next < found.starts.size() && found.starts[found.next] == position) occurrenceShownAt = position;
  return until > position ? (until - position) / pieceLength : 0;
}
