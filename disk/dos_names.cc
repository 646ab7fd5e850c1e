// DOS names: cleaned as DOS cleans them, and matched part by part against
// a pattern, as DOS's directory search matches them.
#include "disk/dos_names.h"

#include <algorithm>
#include <cstdint>

#include "base/charset.h"
#include "base/cp437.h"
#include "base/utf8.h"

namespace {

// Compares one part (name or extension) as DOS does: position by position,
// the shorter padded with blanks; "?" takes any character, "*" the rest.
// The character at `i` of `s` (a byte that is no part of a valid one counts
// as one), upper-cased; its length into `length`, 0 past the end.
char32_t upperCharacterAt(std::string_view s, size_t i, int& length) {
  if (i >= s.size()) {
    length = 0;
    return U' ';
  }
  char32_t c;
  length = decodeUtf8(s, i, c);
  if (length == 0) {
    length = 1;
    return 0x110000 + uint8_t(s[i]);  // (no character's code)
  }
  return c < 0x80 ? char32_t(dosUpperByte(uint8_t(c))) : utf8UpperOf(c);
}

// partMatches in UTF-8: position by position in characters.
bool partMatchesInCharacters(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0;
  while (n < name.size() || p < pattern.size()) {
    int nameLength, patternLength;
    const char32_t wanted = upperCharacterAt(pattern, p, patternLength);
    const char32_t found = upperCharacterAt(name, n, nameLength);
    if (patternLength && wanted == U'*') return true;
    if (!(patternLength && wanted == U'?') && wanted != found) return false;
    n += size_t(nameLength);
    p += size_t(patternLength);
  }
  return true;
}

bool partMatches(std::string_view name, std::string_view pattern) {
  if (utf8Text()) return partMatchesInCharacters(name, pattern);
  size_t length = std::max(name.size(), pattern.size());
  for (size_t i = 0; i < length; ++i) {
    uint8_t p = i < pattern.size() ? uint8_t(pattern[i]) : ' ';
    uint8_t n = i < name.size() ? uint8_t(name[i]) : ' ';
    if (p == '*') return true;
    if (p == '?') continue;
    if (dosUpperByte(p) != dosUpperByte(n)) return false;
  }
  return true;
}

void splitAtLastDot(std::string_view s, std::string_view& name, std::string_view& extension) {
  size_t dot = s.rfind('.');
  name = dot == std::string_view::npos ? s : s.substr(0, dot);
  extension = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
}

}  // namespace

std::string_view cleanedNameView(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  if (end > 0 && name[end - 1] == '.') --end;
  while (end > 0 && name[end - 1] == ' ') --end;
  if (end == name.size()) return name;
  // "." and ".." name directories, and a name that would become one (or
  // nothing) is kept as it stands.
  for (size_t i = 0; i < end; ++i)
    if (name[i] != '.') return name.substr(0, end);
  return name;
}

std::string cleanedName(std::string_view name) { return std::string(cleanedNameView(name)); }

NamePattern namePatternOf(std::string_view pattern) {
  NamePattern taken;
  splitAtLastDot(cleanedNameView(pattern), taken.base, taken.extension);
  return taken;
}

bool nameMatches(std::string_view name, const NamePattern& pattern) {
  // Compared in the form in which a path names them, so that whatever the
  // search finds opens ("A.TXT." is A.TXT there).
  std::string_view nameBase, nameExtension;
  splitAtLastDot(cleanedNameView(name), nameBase, nameExtension);
  return partMatches(nameBase, pattern.base) && partMatches(nameExtension, pattern.extension);
}

bool nameMatchesPattern(std::string_view name, std::string_view pattern) {
  return nameMatches(name, namePatternOf(pattern));
}
