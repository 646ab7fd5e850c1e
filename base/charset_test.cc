// Tests of the character-set setting.
#include "base/charset.h"

#include <cstdlib>

#include <gtest/gtest.h>

// Runs each value of the variable through the reader and checks both the returned line and the
// setting. Every row first puts the setting at the value it does not expect, 0 for UTF-8 rows and
// 1 for the others, so a call that did nothing would fail an accepted row, and a refused one must
// leave the 1 in place.
TEST(charsetFromEnvironment, takesCp437AndUtf8InEitherCaseAndRefusesAnythingElse) {
  struct Row {
    const char* value;  // null: unset
    int utf8;           // -1: refused
  };
  const Row rows[] = {{nullptr, 0}, {"cp437", 0}, {"CP437", 0}, {"utf-8", 1}, {"UTF-8", 1}, {"utf8", 1},
                      {"Utf8", 1},  {"", -1},     {"latin1", -1}, {"utf-8 ", -1}, {"utf_8", -1}};
  for (const Row& row : rows) {
    setUtf8Text(1 - (row.utf8 == 1));
    if (row.value)
      setenv("TXTFIND_CHARSET", row.value, 1);
    else
      unsetenv("TXTFIND_CHARSET");
    const int before = utf8Text();
    const std::string fault = charsetFromEnvironment();
    if (row.utf8 < 0) {
      EXPECT_EQ(fault, std::string("TXTFIND_CHARSET: \"") + row.value + "\" is not a character set (cp437 or utf-8)");
      EXPECT_EQ(utf8Text(), before) << row.value;
    } else {
      EXPECT_EQ(fault, "") << (row.value ? row.value : "(unset)");
      EXPECT_EQ(utf8Text(), row.utf8) << (row.value ? row.value : "(unset)");
    }
  }
  unsetenv("TXTFIND_CHARSET");
  setUtf8Text(0);
}
