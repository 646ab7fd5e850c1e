// The DOS name rules: a name cleaned as DOS cleans it, and matched against
// a pattern part by part.
#include "disk/dos_names.h"

#include <string>

#include <gtest/gtest.h>

#include "base/charset.h"

// Cleaning strips blanks, then one dot, then the blanks that dot uncovered, and gives the name
// back whole when nothing or only dots would be left.
TEST(cleanedName, dropsTrailingBlanksAndOneTrailingDotAndKeepsDotNames) {
  struct Row { std::string typed, clean; };
  // "A. " needs the blanks dropped before the dot, "A ." the blanks dropped after it. ". " would
  // come down to nothing and "..." to "..", so both stay as typed.
  const Row rows[] = {
      {"BSD.", "BSD"},     {"X.TXT ", "X.TXT"}, {"X.TXT  ", "X.TXT"}, {"A. ", "A"},  {"A .", "A"},
      {"END..", "END."},   {"A B", "A B"},      {".", "."},           {"..", ".."}, {"...", "..."},
      {" ", " "},          {". ", ". "},        {"", ""},             {".PROFILE", ".PROFILE"},
  };
  // The quotes make trailing blanks visible in a failure message.
  for (const Row& row : rows) EXPECT_EQ(cleanedName(row.typed), row.clean) << "'" << row.typed << "'";
}

TEST(nameMatchesPattern, comparesNameAndExtensionPartsAsDosDoes) {
  struct Row { const char* name; const char* pattern; bool matches; };
  // Both sides are split at their last dot: "A.B.C" is base "A.B" and extension "C", so "A.*"
  // fails at the second position, a blank against ".". A "*" ends the comparison of its part, so
  // the B of "A*B" is not looked at; a "?" also takes the blank that pads a shorter name.
  const Row rows[] = {
      {"README.TXT", "*.*", true},
      {"README", "*.*", true},
      {".profile", "*.*", true},
      {"README", "*", true},
      {"README.TXT", "*", false},
      {"README", "*.", true},
      {"README.TXT", "*.", false},
      {"readme.txt", "README.TXT", true},
      {"README.TXT", "readme.txt", true},
      {"caf\x82.txt", "CAF\x90.TXT", true},
      {"caf\x85.txt", "CAF\x90.TXT", false},
      {"AXYZ.TXT", "A*B.TXT", true},
      {"BA.TXT", "A*B.TXT", false},
      {"X.TXT", "*.T", false},
      {"X.T", "*.T", true},
      {"A.TXT", "???.TXT", true},
      {"ABC.TXT", "???.TXT", true},
      {"ABCD.TXT", "???.TXT", false},
      {"ABC.TX", "ABC.TX?", true},
      {"ABC.TXT", "ABC.TX", false},
      {"AB.TXT", "ABC.TXT", false},
      {"A.B.C", "*.C", true},
      {"A.B.C", "A.*", false},
      {"A.B.C", "A.B.*", true},
      {"averyverylongname.markdown", "AVERYVERYLONGNAME.MARKDOWN", true},
      {"averyverylongname.markdown", "AVERYVER.MAR", false},
      {"averyverylongname.markdown", "*.MARK*", true},
      // Trailing blanks and one trailing dot, on either side, as a path names them.
      {"BSD", "BSD.", true},
      {"END.", "END", true},
      {"END.", "END.", true},
      {"A.TXT", "A.TXT.", true},
      {"X.TXT", "X.TXT ", true},
      {"a.b.", "A.B", true},
      {"X.TXT ", "X.TXT", true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(nameMatchesPattern(row.name, row.pattern), row.matches) << row.name << " / " << row.pattern;
}

TEST(nameMatchesPattern, inUtf8TakesCharactersAsOnePositionEachAndFoldsTheirCase) {
  // partMatches asks for the text mode at each call, so this must come before the rows.
  setUtf8Text(1);
  struct Row {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // "日本" is six bytes but two positions. "ß" is one position and meets a single "S", so it does
  // not match; the lone byte C3h, no valid character, still counts as one.
  const Row rows[] = {
      {"naïve.txt", "NA?VE.TXT", true},  {"naïve.txt", "NAÏVE.*", true},   {"naïve.txt", "NA??VE.TXT", false},
      {"naïve.txt", "NA?E.TXT", false},  {"日本.txt", "??.TXT", true},     {"日本.txt", "?.TXT", false},
      {"Ärger.doc", "ä*.DOC", true},    {"straße", "STRASSE", false},     {"\xC3.txt", "?.TXT", true},
  };
  for (const Row& row : rows) EXPECT_EQ(nameMatchesPattern(row.name, row.pattern), row.matches) << row.name << " " << row.pattern;
  // Reached even after a failed row, since EXPECT_EQ does not leave the test; the two byte-wise
  // checks below depend on it.
  setUtf8Text(0);
  // In code page 437 a "?" takes one byte.
  EXPECT_FALSE(nameMatchesPattern("na\x8Bve.txt", "NA??VE.TXT"));
  EXPECT_TRUE(nameMatchesPattern("na\x8Bve.txt", "NA?VE.TXT"));
}
