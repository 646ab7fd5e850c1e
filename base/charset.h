// The character set of the text the programs search, show and record: code
// page 437, as DOS has it, or UTF-8, as today's files have it.
#pragma once

#include <string>
#include <string_view>

/// 1 when text is UTF-8, 0 for code page 437 (the default).
int utf8Text();

/// Sets the character set: `on` 1 for UTF-8.
void setUtf8Text(int on);

/// Sets the character set from TXTFIND_CHARSET: unset or "cp437" is code
/// page 437, "utf-8" or "utf8" (either case) UTF-8. Returns "" or, for any
/// other value, a line naming the variable and what it takes; the character
/// set is then left as it was.
std::string charsetFromEnvironment();

/// The length of `text` in characters: its bytes in code page 437, its
/// characters in UTF-8 (characterCount).
size_t textLength(std::string_view text);
