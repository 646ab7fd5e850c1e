// The rules of DOS names that every part of the disk shares: the name DOS
// makes of a typed or listed name, and whether a name matches a pattern.
#pragma once

#include <string>
#include <string_view>

/// The name DOS makes of `name`: its trailing blanks and one trailing "."
/// dropped ("BSD." is BSD, "X.TXT " is X.TXT); ".", "..", and a name that
/// would be left empty or all dots, as they stand. Typed names and host
/// names are compared in this form once their exact spellings are not found.
std::string cleanedName(std::string_view name);

/// cleanedName as a view into `name`.
std::string_view cleanedNameView(std::string_view name);

/// Whether DOS name `name` matches the pattern `pattern` (both without a path).
bool nameMatchesPattern(std::string_view name, std::string_view pattern);

/// A pattern taken apart once for many names: its base and extension, views
/// into the pattern given.
struct NamePattern {
  std::string_view base, extension;
};
NamePattern namePatternOf(std::string_view pattern);

/// nameMatchesPattern(name, the pattern `pattern` was made of).
bool nameMatches(std::string_view name, const NamePattern& pattern);
