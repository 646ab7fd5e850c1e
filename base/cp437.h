// Code page 437: the glyph of every byte, and host names and typed text
// converted between UTF-8 and code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// appendUtf8, for the callers of the conversions.
#include "base/utf8.h"

/// The Unicode code point that the PC shows for byte `b` (00h shows as a blank).
char32_t glyphOf(uint8_t b);


/// The screen glyphs of `bytes` as UTF-8: every byte becomes its glyph.
std::string glyphsToUtf8(const std::string& bytes);

/// Text of the character set in use (base/charset) as UTF-8: in code page
/// 437 glyphsToUtf8; in UTF-8 each valid character as it stands and each
/// byte that is no part of one as its glyph.
std::string textAsUtf8(std::string_view text);

/// Appends glyphsToUtf8 of `bytes` to `out`.
void appendGlyphsAsUtf8(std::string& out, std::string_view bytes);

/// The same into `to`, which has room for 3 * bytes.size() + 1 bytes;
/// returns the end of what was written.
char* glyphsAsUtf8(std::string_view bytes, char* to);

/// The code page 437 byte of `c` for typed text (a glyph of 01h to 1Fh or 7Fh
/// counts as that byte); -1 when the code page has no such character.
int cp437ByteOf(char32_t c);

/// A character of typed text that code page 437 lacks.
struct LackingCharacter {
  size_t position;   ///< where its "?" stands in the converted text (from 0)
  std::string utf8;  ///< the character as it was typed
};

/// Text typed or given in UTF-8 as code page 437: bytes that are not UTF-8
/// pass unchanged; a character the code page lacks becomes "?", as a name
/// that holds one is listed, and is added to `lacking` when it is given.
std::string typedTextToCp437(const std::string& utf8, std::vector<LackingCharacter>* lacking = nullptr);

/// A host file name as DOS shows it: UTF-8 characters become their code page
/// 437 bytes (a character the code page lacks becomes "?"), other bytes pass.
/// In UTF-8 (base/charset) the name as it stands, as for the three below.
/// In both, a backslash (which would part a DOS path) becomes "?".
std::string hostNameToDos(const std::string& hostName);

/// A DOS name as a host name: bytes from 80h up become UTF-8, the rest pass.
std::string dosNameToHost(const std::string& dosName);

/// Appends the DOS name `dosName` to `out` as a host name.
void appendDosNameAsHost(std::string& out, std::string_view dosName);

/// The DOS upper case of byte `b`: a-z and the seven accented pairs of the
/// code page; in UTF-8, a-z alone.
uint8_t dosUpperByte(uint8_t b);

/// The code page 437 upper case of byte `b`, whatever the character set.
uint8_t cp437UpperByte(uint8_t b);

/// `dosText` upper-cased byte by byte as by dosUpperByte; in UTF-8,
/// character by character (utf8UpperInPlace).
std::string dosUpperCase(const std::string& dosText);
