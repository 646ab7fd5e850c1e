// DOS names: cleaned as DOS cleans them, and matched part by part against
// a pattern, as DOS's directory search matches them.
#include "disk/dos_names.h"

#include <algorithm>
#include <cstdint>

#include "base/cp437.h"

namespace {

// Compares one part (name or extension) as DOS does: position by position,
// the shorter padded with blanks; "?" takes any character, "*" the rest.
bool partMatches(std::string_view name, std::string_view pattern) {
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

bool nameMatchesPattern(std::string_view name, std::string_view pattern) {
  // Compared in the form in which a path names them, so that whatever the
  // search finds opens ("A.TXT." is A.TXT there).
  std::string_view nameBase, nameExtension, patternBase, patternExtension;
  splitAtLastDot(cleanedNameView(name), nameBase, nameExtension);
  splitAtLastDot(cleanedNameView(pattern), patternBase, patternExtension);
  return partMatches(nameBase, patternBase) && partMatches(nameExtension, patternExtension);
}
