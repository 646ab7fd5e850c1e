// The one rule of both programs for wildcard and subdirectory places.
#include "targets/places.h"

#include <gtest/gtest.h>

TEST(places, aStarOrAQuestionMarkMakesAWildcardAndSplitsASubdirectoryPlace) {
  struct Case {
    std::string place;
    int wildcard, honoured, hasBase;
    std::string base, spec;
  } cases[] = {
      {"C:\\DOCS\\*.TXT", 1, 1, 1, "C:\\DOCS", "*.TXT"},
      {"C:\\DEEP\\L1\\L2\\L3\\?.TXT", 1, 1, 1, "C:\\DEEP\\L1\\L2\\L3", "?.TXT"},
      {"C:\\SMALL.T?T", 1, 1, 1, "C:", "SMALL.T?T"},
      {"C:*.TXT", 1, 1, 0, "", ""},
      {"C:\\DOCS\\A.TXT", 0, 0, 0, "", ""},
      {"-C:\\LISTS\\*.LST", 1, 0, 0, "", ""},
      {"", 0, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isWildcardPlace(c.place), c.wildcard) << c.place;
    SubdirectoryPlace got = subdirectoryPlace(c.place);
    EXPECT_EQ(got.honoured, c.honoured) << c.place;
    EXPECT_EQ(got.hasBase, c.hasBase) << c.place;
    EXPECT_EQ(got.base, c.base) << c.place;
    EXPECT_EQ(got.spec, c.spec) << c.place;
  }
}
