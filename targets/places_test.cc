// The one rule of both programs for wildcard and subdirectory places, and
// the route a place's text gives.
#include "targets/places.h"

#include <gtest/gtest.h>

// Tables of place texts are put through the functions of targets/places, which decide by the text
// alone, so no drive is set up. The first test checks the wildcard rule together with the split
// into directory and file spec, the second the route. The second also writes the global settings
// to read the mode flags, and must put them back at its end.
TEST(places, aStarOrAQuestionMarkMakesAWildcardAndSplitsASubdirectoryPlace) {
  struct Case {
    std::string place;
    // The two differ for "-C:\LISTS\*.LST": it holds a wildcard, but the leading "-" keeps it from
    // being a subdirectory place.
    int wildcard, honoured, hasBase;
    // The cut is at the last backslash, so "C:\SMALL.T?T" gives "C:" and "SMALL.T?T". Without one,
    // as in "C:*.TXT", both stay empty.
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

TEST(places, theTextOfAPlaceGivesItsRoute) {
  struct Case {
    std::string place;
    Route route;
  } cases[] = {
      {"C:\\DOCS\\A.TXT", Route::oneFile},
      {"C:\\DOCS\\*.TXT", Route::wildcard},
      {"C:\\SMALL.T?T", Route::wildcard},
      {"-C:\\LISTS\\WORK.LST", Route::list},
      {"-C:\\LISTS\\*.LST", Route::wildcardList},
      {"-C:\\LISTS\\WORK?.LST", Route::wildcardList},
      {"C:\\DOCS\\A-B.TXT", Route::oneFile},
      {"", Route::oneFile},
  };
  for (const Case& c : cases) EXPECT_EQ(routeOf(c.place), c.route) << c.place;
  // What the routes say where the code asks for the flags they replace.
  struct Flags {
    Route route;
    // A subdirectory search counts as list mode too, because it searches the tree list.
    int listMode, wildcardMode, subdirMode;
  } flags[] = {
      {Route::oneFile, 0, 0, 0},       {Route::wildcard, 0, 1, 0},       {Route::list, 1, 0, 0},
      {Route::wildcardList, 1, 1, 0},  {Route::subdirectories, 1, 0, 1},
  };
  for (const Flags& f : flags) {
    settings.target.route = f.route;
    EXPECT_EQ(listMode(), f.listMode) << int(f.route);
    EXPECT_EQ(wildcardMode(), f.wildcardMode) << int(f.route);
    EXPECT_EQ(subdirMode(), f.subdirMode) << int(f.route);
  }
  // The settings are global, so a route left here would reach later tests.
  settings = RunSettings{};
}
