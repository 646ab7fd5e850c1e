// The key decoder: xterm, VT, tmux and Linux console sequences (CSI and
// SS3, modifiers ignored) become PC keys; UTF-8 text becomes code page 437;
// ESC and a key, as terminals send Alt with that key, become the PC's Alt key.
#include "host/terminal_keys.h"

#include "base/charset.h"
#include "base/cp437.h"

namespace {

constexpr unsigned char escape = 0x1B;

std::string extended(int scan) {
  std::string key(1, '\0');
  key += static_cast<char>(scan);
  return key;
}

// What one escape sequence produced: `length` bytes consumed, `key` empty
// when the sequence means nothing to a PC and is dropped. `length` 0 means
// the sequence is not finished yet.
struct Sequence {
  size_t length;
  std::string key;
};

constexpr int scanUp = 72, scanDown = 80, scanLeft = 75, scanRight = 77;
constexpr int scanHome = 71, scanEnd = 79, scanPageUp = 73, scanPageDown = 81;
constexpr int scanInsert = 82, scanDelete = 83, scanF1 = 59, scanF6 = 64;
constexpr int scanBackTab = 15;
constexpr int scanAltEnter = 28, scanAltBackspace = 14, scanAltTab = 165;
constexpr int scanAltOne = 120, scanSpace = 57;
// A character beyond ASCII sits on a key that only the host's layout knows;
// with Alt it is the key that international PC keyboards add, one extended
// key all the same, never ESC and the character.
constexpr int scanAltInternational = 86;

// The extended code a PC gives for Alt with the key of ASCII `c` (either
// case, shifted or not: Alt-! is Alt-1). A control character is Ctrl with
// its key, and Ctrl-Alt gives that key's Alt code too. Every ASCII byte but
// ESC, which never comes here, has one.
int altScan(unsigned char c) {
  if (c == '\r' || c == '\n') return scanAltEnter;
  if (c == 0x7F || c == 0x08) return scanAltBackspace;
  if (c == '\t') return scanAltTab;
  if (c < 0x20) c |= 0x40;
  // The three rows of letters, each from the scan code of its first key.
  static constexpr const char* rows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr const char* shiftedRows[] = {"QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static constexpr int rowScans[] = {16, 30, 43};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; rows[r][k]; ++k)
      if (c == static_cast<unsigned char>(rows[r][k]) || c == static_cast<unsigned char>(shiftedRows[r][k]))
        return rowScans[r] + k;
  // The top row has Alt codes of its own, 1 to 9, 0, - and = in turn.
  static constexpr const char* digits = "1234567890-=";
  static constexpr const char* shiftedDigits = "!@#$%^&*()_+";
  for (int k = 0; digits[k]; ++k)
    if (c == static_cast<unsigned char>(digits[k]) || c == static_cast<unsigned char>(shiftedDigits[k]))
      return scanAltOne + k;
  return scanSpace;  // the one left: the space bar
}

// The keys both CSI and SS3 give with a letter: arrows, Home, End, F1 to F4.
std::string letterKey(char final) {
  switch (final) {
    case 'A': return extended(scanUp);
    case 'B': return extended(scanDown);
    case 'C': return extended(scanRight);
    case 'D': return extended(scanLeft);
    case 'H': return extended(scanHome);
    case 'F': return extended(scanEnd);
    case 'P': case 'Q': case 'R': case 'S': return extended(scanF1 + (final - 'P'));
    default: return "";
  }
}

// The VT220 form: ESC [ number ~.
std::string tildeKey(int number) {
  switch (number) {
    case 1: case 7: return extended(scanHome);
    case 2: return extended(scanInsert);
    case 3: return extended(scanDelete);
    case 4: case 8: return extended(scanEnd);
    case 5: return extended(scanPageUp);
    case 6: return extended(scanPageDown);
    default: break;
  }
  if (number >= 11 && number <= 15) return extended(scanF1 + number - 11);
  if (number >= 17 && number <= 21) return extended(scanF6 + number - 17);
  return "";
}

int isParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
int isIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
int isFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// The first parameter as a number; -1 when it is empty, -2 for a private
// sequence (one starting with < = > ?), which no key uses.
int firstParameter(std::string_view parameters) {
  if (parameters.empty()) return -1;
  if (parameters[0] >= '<') return -2;
  int value = -1;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    value = (value < 0 ? 0 : value * 10) + (c - '0');
    if (value > 9999) return -2;
  }
  return value;
}

// A sequence longer than this is no key: it is dropped rather than waited for.
constexpr size_t longestSequence = 32;

// Parses the body after ESC [ or ESC O starting at `start`; `csi` 1 for CSI.
Sequence parseSequence(std::string_view in, size_t start, int csi) {
  size_t j = start;
  // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
  if (csi && j < in.size() && in[j] == '[') {
    if (j + 1 >= in.size()) return {0, ""};
    unsigned char f = in[j + 1];
    if (f >= 'A' && f <= 'E') return {j + 2, extended(scanF1 + (f - 'A'))};
    return {isFinalByte(f) ? j + 2 : j + 1, ""};
  }
  size_t parametersEnd = j;
  while (j < in.size()) {
    unsigned char b = in[j];
    if (j - start > longestSequence) return {j, ""};
    if (isParameterByte(b) || isIntermediateByte(b)) {
      if (isParameterByte(b)) parametersEnd = j + 1;
      ++j;
      continue;
    }
    if (!isFinalByte(b)) return {j, ""};  // broken off: drop what came so far
    std::string_view parameters = in.substr(start, parametersEnd - start);
    int first = firstParameter(parameters);
    size_t length = j + 1;
    if (first == -2) return {length, ""};
    if (csi) {
      if (b == '~') return {length, tildeKey(first)};
      if (first > 1) return {length, ""};  // 1 is the form that carries modifiers
      if (b == 'Z') return {length, extended(scanBackTab)};
      return {length, letterKey(static_cast<char>(b))};
    }
    // After SS3 a number is only ever a modifier.
    std::string key = letterKey(static_cast<char>(b));
    if (!key.empty()) return {length, key};
    // The keypad in application mode sends SS3 and a letter.
    if (b == 'M') return {length, "\r"};
    if (b == 'X') return {length, "="};
    if (b >= 'j' && b <= 'y') return {length, std::string(1, "*+,-./0123456789"[b - 'j'])};
    return {length, ""};
  }
  return {0, ""};
}

// Bytes of the UTF-8 character led by `lead`; 0 for a byte that leads none.
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether byte `k` (from 1) of a character led by `lead` may be `b`; the
// second byte's range rules out overlong forms, surrogates and values past
// U+10FFFF.
int continuationFits(unsigned char lead, size_t k, unsigned char b) {
  if (k == 1) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
  }
  return b >= 0x80 && b <= 0xBF;
}

// The UTF-8 character at `in[at]`: `length` 0 when no whole character starts
// there, `waits` 1 when its rest may still come.
struct Utf8 {
  size_t length;
  int waits;
  char32_t value;
};

Utf8 utf8At(std::string_view in, size_t at, int inputEnded) {
  unsigned char lead = in[at];
  size_t length = utf8Length(lead);
  if (length == 0) return {0, 0, 0};
  size_t k = 1;
  while (k < length && at + k < in.size() && continuationFits(lead, k, in[at + k])) ++k;
  if (k < length) return {0, at + k >= in.size() && !inputEnded, 0};
  char32_t c = lead & (0xFF >> (length + 1));
  for (k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(in[at + k]) & 0x3F);
  return {length, 0, c};
}

}  // namespace

std::vector<std::string> decodeKeys(std::string_view in, int inputEnded, size_t* used) {
  std::vector<std::string> keys;
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = in[i];
    if (b == escape) {
      if (i + 1 >= in.size()) {
        if (!inputEnded) break;
        keys.push_back("\x1B");
        ++i;
        continue;
      }
      unsigned char next = in[i + 1];
      if (next == escape) {
        keys.push_back("\x1B");  // a second ESC is a key of its own, not Alt with ESC
        ++i;
        continue;
      }
      if (next != '[' && next != 'O') {
        // ESC and a key within the wait for a lone ESC: Alt with that key.
        if (next < 0x80) {
          keys.push_back(extended(altScan(next)));
          i += 2;
          continue;
        }
        Utf8 c = utf8At(in, i + 1, inputEnded);
        if (c.waits) break;
        if (c.length == 0) {
          keys.push_back("\x1B");  // what follows leads no character: passed over below
          ++i;
          continue;
        }
        keys.push_back(extended(scanAltInternational));
        i += 1 + c.length;
        continue;
      }
      Sequence s = parseSequence(in, i + 2, next == '[');
      if (s.length == 0) {
        if (!inputEnded) break;
        if (i + 2 == in.size()) {
          // Only ESC [ or ESC O came: the user typed Alt with that key.
          keys.push_back(extended(altScan(next)));
          i += 2;
        } else {
          i = in.size();  // an unfinished sequence is no key
        }
        continue;
      }
      if (!s.key.empty()) keys.push_back(s.key);
      i = s.length;
      continue;
    }
    if (b == '\r' || b == '\n') {
      keys.push_back("\r");
      ++i;
      continue;
    }
    if (b == 0x7F || b == 0x08) {
      keys.push_back("\b");
      ++i;
      continue;
    }
    if (b < 0x80) {
      if (b != 0) keys.push_back(std::string(1, static_cast<char>(b)));
      ++i;
      continue;
    }
    Utf8 c = utf8At(in, i, inputEnded);
    if (c.waits) break;  // the rest may still come
    if (c.length == 0) {
      ++i;  // not the start of a UTF-8 character, or a broken one
      continue;
    }
    if (utf8Text()) {
      // In UTF-8 a character is one key, as typed.
      keys.push_back(std::string(in.substr(i, size_t(c.length))));
    } else {
      int dos = cp437ByteOf(c.value);
      if (dos > 0) keys.push_back(std::string(1, static_cast<char>(dos)));
    }
    i += c.length;
  }
  *used = i;
  return keys;
}
