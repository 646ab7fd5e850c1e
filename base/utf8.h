// UTF-8 characters: their decoding and encoding, and the case rule of the
// UTF-8 character set, which folds a character only into a form of the same
// length so that every byte keeps its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Decodes one UTF-8 character at `i` of `s` into `c`; returns its length,
/// or 0 when the bytes there are not one valid character (a cut character,
/// a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
int decodeUtf8(std::string_view s, size_t i, char32_t& c);

/// Appends the UTF-8 form of code point `c` to `out`.
void appendUtf8(std::string& out, char32_t c);

/// The length of the UTF-8 form of code point `c` (1 to 4).
int utf8Length(char32_t c);

/// The upper case of `c` by the UTF-8 character set's rule: its simple
/// upper-case form from the C library's C.UTF-8 tables (never the user's
/// locale), when that form has a UTF-8 form of the same length; `c` itself
/// otherwise.
char32_t utf8UpperOf(char32_t c);

/// Every character below U+10000 that utf8UpperOf turns into `upper`
/// (`upper` itself among them when it stays as it is); empty for `upper`
/// from U+10000 up, whose forms are not gathered.
std::vector<char32_t> utf8FormsOf(char32_t upper);

/// `bytes` upper-cased in place by that rule, character by character; a
/// byte that is not part of a valid character is left as it is.
void utf8UpperInPlace(char* bytes, size_t size);

/// The characters of `s`: each valid character one, and each byte that is
/// no part of one one.
size_t characterCount(std::string_view s);

/// The cells that `c` takes on a terminal, by the C library's C.UTF-8
/// tables: 2 for a wide character, 1 for most, 0 for one of no width of its
/// own (a combining mark, a format character) or no printable character.
int cellWidthOf(char32_t c);
