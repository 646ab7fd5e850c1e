// Tests of the code page 437 glyph table and the UTF-8 conversions.
#include "base/cp437.h"

#include <gtest/gtest.h>

#include "base/charset.h"

// Checks the glyph table and the conversions built on it in both directions, mostly with tables of
// input and expected bytes. The tests count on code page 437 being the setting in use; the one
// that needs UTF-8 switches to it and back. Valid characters, characters the code page lacks and
// broken UTF-8 are each covered, as they take different paths.
TEST(glyphOf, showsThePcGlyphOfEveryKindOfByte) {
  struct Row { int byte; char32_t glyph; };
  const Row rows[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x0D, U'♪'}, {0x1F, U'▼'}, {0x41, U'A'}, {0x7F, U'⌂'},
      {0x80, U'Ç'}, {0x9E, U'₧'}, {0xA9, U'⌐'}, {0xB0, U'░'}, {0xC5, U'┼'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'}};
  for (const Row& row : rows) EXPECT_EQ(glyphOf(uint8_t(row.byte)), row.glyph) << std::hex << row.byte;
}

TEST(cp437ByteOf, givesBackEveryByteFromItsGlyph) {
  // Starts at 1 because 00h shows as a space, and a space comes back as 20h.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(cp437ByteOf(glyphOf(uint8_t(b))), b) << std::hex << b;
  EXPECT_EQ(cp437ByteOf(U'€'), -1);
}

TEST(glyphsToUtf8, turnsEveryByteIntoItsGlyph) {
  // The literal is split because "A" is a hex digit that the escape before it would take in; the
  // length 5 keeps the 00h from ending the string.
  EXPECT_EQ(glyphsToUtf8(std::string("\x00" "A\x01\xB3\xFF", 5)), " A☺│\u00A0");
}

TEST(typedTextToCp437, keepsAsciiMapsGlyphsMarksTheRestAndPassesBrokenBytes) {
  struct Row { std::string typed, bytes; };
  // The last four rows are not valid UTF-8 (a bad lead, a cut character, an overlong form and a
  // surrogate), so their bytes pass one by one.
  const Row rows[] = {
      {"plain text", "plain text"},
      {"☺♥", "\x01\x03"},
      {"café", "caf\x82"},
      {"⌂", "\x7F"},
      {"a€b", "a?b"},
      {"日本", "??"},
      {"\xFF" "A", "\xFF" "A"},
      {"x\xC3", "x\xC3"},
      {"\xC0\x80", "\xC0\x80"},
      {"\xED\xA0\x80", "\xED\xA0\x80"},
  };
  for (const Row& row : rows) EXPECT_EQ(typedTextToCp437(row.typed), row.bytes) << row.typed;
}

TEST(typedTextToCp437, namesEachLackingCharacterAndWhereItsMarkStands) {
  std::vector<LackingCharacter> lacking;
  // Positions count converted bytes: é takes two bytes typed but one here, which puts the marks at
  // 1 and 3.
  EXPECT_EQ(typedTextToCp437("é€x😀", &lacking), "\x82?x?");
  ASSERT_EQ(lacking.size(), 2u);
  EXPECT_EQ(lacking[0].position, 1u);
  EXPECT_EQ(lacking[0].utf8, "€");
  EXPECT_EQ(lacking[1].position, 3u);
  EXPECT_EQ(lacking[1].utf8, "😀");
}

TEST(hostNameToDos, mapsOnlyTheUpperHalfAndMarksMissingCharactersWithQuestionMarks) {
  struct Row { std::string host, dos; };
  // ☺ has a byte in the code page, 01h, but one below 80h, so in a name it becomes "?".
  const Row rows[] = {
      {"café.txt", "caf\x82.txt"},
      {"ÄÖÜ", "\x8E\x99\x9A"},
      {"☺.txt", "?.txt"},
      {"€uro", "?uro"},
      {"a\xFF" "b", "a\xFF" "b"},
      // A backslash would part a DOS path.
      {"system-systemd\\x2dcryptsetup.slice", "system-systemd?x2dcryptsetup.slice"},
  };
  for (const Row& row : rows) EXPECT_EQ(hostNameToDos(row.host), row.dos) << row.host;
  setUtf8Text(1);
  EXPECT_EQ(hostNameToDos("caf\xC3\xA9\\x.txt"), "caf\xC3\xA9?x.txt");
  setUtf8Text(0);
}

TEST(dosNameToHost, turnsUpperHalfBytesIntoUtf8) {
  EXPECT_EQ(dosNameToHost("caf\x82.txt"), "café.txt");
  EXPECT_EQ(dosNameToHost("\x01" "A"), "\x01" "A");
  EXPECT_EQ(hostNameToDos(dosNameToHost("\x80\x9F\xE0\xFF")), "\x80\x9F\xE0\xFF");
}

TEST(dosUpperCase, upperCasesLettersAndTheSevenAccentedPairs) {
  EXPECT_EQ(dosUpperCase("az\x84\x94\x81\x82\xA4\x86\x87"), "AZ\x8E\x99\x9A\x90\xA5\x8F\x80");
  // 85h and 8Ah are à and è, which have no pair in the upper-casing rule and stay.
  EXPECT_EQ(dosUpperCase("\x85\x8A{1"), "\x85\x8A{1");
}
