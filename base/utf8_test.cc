// Tests of UTF-8 decoding and the same-length case rule.
#include "base/utf8.h"

#include <locale.h>
#include <wctype.h>

#include <gtest/gtest.h>

namespace {

std::string utf8Of(char32_t c) {
  std::string s;
  appendUtf8(s, c);
  return s;
}

std::string upper(std::string s) {
  utf8UpperInPlace(s.data(), s.size());
  return s;
}

}  // namespace

TEST(decodeUtf8, takesEveryValidFormAndRefusesTheInvalidOnes) {
  struct Row {
    const char* bytes;
    int length;
  };
  const Row rows[] = {
      {"A", 1},           {"\xC3\xA9", 2},     {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x98\x80", 4},
      {"\xC3", 0},        {"\xC3\x28", 0},     {"\x80", 0},         {"\xC0\xAF", 0},
      {"\xE0\x80\xAF", 0}, {"\xED\xA0\x80", 0}, {"\xF4\x90\x80\x80", 0}, {"\xF8\x88\x80\x80\x80", 0},
  };
  for (const Row& row : rows) {
    char32_t c;
    EXPECT_EQ(decodeUtf8(row.bytes, 0, c), row.length) << row.bytes;
  }
}

// Every code point whose simple upper case the C library's C.UTF-8 tables
// give: folded to it when the two have UTF-8 forms of one length, left as it
// is otherwise; upper-case forms stay as they are.
TEST(utf8UpperOf, followsTheCLibrarysTablesForEverySameLengthPair) {
  locale_t c = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  ASSERT_NE(c, static_cast<locale_t>(nullptr));
  int pairs = 0;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const char32_t mapped = char32_t(towupper_l(wint_t(code), c));
    const bool same = mapped != code && utf8Length(mapped) == utf8Length(code);
    pairs += same;
    ASSERT_EQ(utf8UpperOf(code), same ? mapped : code) << std::hex << uint32_t(code);
    if (same) {
      ASSERT_EQ(upper(utf8Of(code)), utf8Of(mapped)) << std::hex << uint32_t(code);
    }
  }
  freelocale(c);
  // The Latin, Greek, Cyrillic, Armenian ... letters: well over a thousand.
  EXPECT_GT(pairs, 1000);
}

TEST(utf8UpperInPlace, foldsLettersOfOneLengthAndLeavesEveryOtherByteWhereItIs) {
  struct Row {
    std::string in, out;
  };
  const Row rows[] = {
      {"café", "CAFÉ"},
      {"привет", "ПРИВЕТ"},
      {"Müller", "MÜLLER"},
      // ß has no upper form of its own length: it stays.
      {"straße", "STRAßE"},
      // The second byte of ä is A4h: never folded as code page 437's ñ.
      {"ä", "Ä"},
      // Not valid UTF-8: each byte stays.
      {"\xC3", "\xC3"},
      {"a\xC3(b", "A\xC3(B"},
      {"\xED\xA0\x80x", "\xED\xA0\x80X"},
      {"\xC0\xAF", "\xC0\xAF"},
      {"€ and 日本", "€ AND 日本"},
  };
  for (const Row& row : rows) EXPECT_EQ(upper(row.in), row.out) << row.in;
}

TEST(utf8UpperInPlace, doesNotFollowTheProgramsLocale) {
  // In the "C" locale the C library upper-cases ASCII letters only: the rule
  // keeps to its own C.UTF-8 tables whatever locale the program is in.
  const char* before = setlocale(LC_ALL, nullptr);
  const std::string saved = before ? before : "C";
  ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
  ASSERT_EQ(towupper(0xE9), wint_t(0xE9));
  EXPECT_EQ(upper("café"), "CAFÉ");
  setlocale(LC_ALL, saved.c_str());
}
