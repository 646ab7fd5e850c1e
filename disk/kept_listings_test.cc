// Tests of the walk's listings kept for the search: each stands at its
// search's turn only while one look finds its directory as it was listed.
#include "disk/kept_listings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>

#include "disk/dir_search.h"
#include "disk/read_ahead.h"
#include "tests/support/temp_drive.h"

namespace {

using Sequence = std::vector<std::string>;

Sequence entriesInOrder(const std::string &pattern) {
  Sequence names;
  for (std::string name = findFirstEntry(pattern, 0); !name.empty(); name = findNextEntry()) names.push_back(name);
  return names;
}

void setModified(const std::string &path, time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

TEST(keptWalkListings, standForTheSearchOnlyWhileTheDirectoryIsAsListed) {
  struct Row {
    const char* change;
    int keep;
    // A file is removed after the walk; the directory's time is then set.
    std::function<time_t(time_t listed)> timeAfter;
    Sequence found;
  };
  const Row rows[] = {
      {"the directory's time put back", 1, [](time_t listed) { return listed; }, {"A.TXT", "B.TXT"}},
      {"the directory's time left as the removal made it", 1, [](time_t) { return time(nullptr); }, {"A.TXT"}},
      {"another time, an hour on", 1, [](time_t listed) { return listed + 3600; }, {"A.TXT"}},
      {"nothing kept", 0, [](time_t listed) { return listed; }, {"A.TXT"}},
  };
  // With no thread the look opens the directory; with threads it is a stat.
  for (int threads : {0, 2}) {
    for (const Row& row : rows) {
      setReadAheadThreads(threads);
      setKeepWalkListings(row.keep);
      TempDrive drive;
      drive.write("D/A.TXT", "");
      drive.write("D/B.TXT", "");
      drive.write("E/E.TXT", "");
      // Unchanged for two hours: a listing of it is made settled.
      const time_t listed = time(nullptr) - 7200;
      setModified(drive.host("D"), listed);
      std::string identity;
      std::vector<WalkPlace> level(2);
      level[0].place = "C:\\D\\*.TXT";
      plainSubdirectories("C:\\D", identity, &level[0].listing);
      level[1].place = "C:\\E\\*.*";
      plainSubdirectories("C:\\E", identity, &level[1].listing);  // the last listing is another's
      for (WalkPlace& place : level) roomToKeep(place);
      keepWalkLevel(level);
      ASSERT_EQ(unlink(drive.host("D/B.TXT").c_str()), 0);
      setModified(drive.host("D"), row.timeAfter(listed));
      EXPECT_EQ(entriesInOrder("C:\\D\\*.TXT"), row.found) << row.change << ", threads " << threads;
      // Taken once: the next search looks at the directory again.
      setModified(drive.host("D"), listed);
      EXPECT_EQ(entriesInOrder("C:\\E\\*.*"), (Sequence{"E.TXT"})) << row.change;
      EXPECT_EQ(entriesInOrder("C:\\D\\*.TXT"), (Sequence{"A.TXT"})) << row.change;
    }
  }
  setKeepWalkListings(1);
  setReadAheadThreads(-1);
}

namespace {

std::shared_ptr<DirectoryListing> listingOfHost(const std::string& host) {
  auto listing = std::make_shared<DirectoryListing>();
  listing->directory = host;
  return listing;
}

// Each level given sorted by place, as the walk gives it.
void keepLevels(const std::vector<std::vector<std::pair<std::string, std::string>>>& levels) {
  for (const auto& places : levels) {
    std::vector<WalkPlace> level;
    for (const auto& [place, host] : places) {
      level.push_back(WalkPlace{place, listingOfHost(host)});
      if (!roomToKeep(level.back())) level.back().listing.reset();
    }
    keepWalkLevel(level);
  }
}

std::string taken(const std::shared_ptr<DirectoryListing>& listing) { return listing ? listing->directory : "none"; }

}  // namespace

// The search asks for the places in the tree list's order, which is the
// order of the places' bytes across the levels of the walk.
TEST(keptWalkListings, areTakenInTheTreeListsOrderAndOnlyForTheirOwnDirectory) {
  setReadAheadThreads(0);
  setKeepWalkListings(1);
  // "!" sorts before "*": a directory's subdirectory can come before it.
  keepLevels({{{"C:\\T\\*.*", "/h/T"}},
              {{"C:\\T\\!\\*.*", "/h/T/!"}, {"C:\\T\\A\\*.*", "/h/T/A"}, {"C:\\T\\B\\*.*", "/h/T/B"}},
              {{"C:\\T\\A\\X\\*.*", "/h/T/A/X"}, {"C:\\T\\A\\X\\*.*", "/h/T/A/x"}}});
  // Another name (the tree list's own) lets nothing go.
  EXPECT_EQ(taken(takeWalkListing("C:\\TREE.LST", "/h/TREE.LST")), "none");
  EXPECT_EQ(taken(takeWalkListing("C:\\T\\!\\*.*", "/h/T/!")), "/h/T/!");
  // A place whose directory is spelled otherwise now takes nothing, and
  // leaves the listing for its own directory.
  EXPECT_EQ(taken(comingWalkListing("C:\\T\\*.*", "/h/t")), "none");
  EXPECT_EQ(taken(comingWalkListing("C:\\T\\*.*", "/h/T")), "/h/T");
  // A place passed by (its read-ahead not asked for) is let go; of two
  // host directories of one DOS name, each is its own directory's.
  EXPECT_EQ(taken(comingWalkListing("C:\\T\\A\\X\\*.*", "/h/T/A/x")), "/h/T/A/x");
  EXPECT_EQ(taken(takeWalkListing("C:\\T\\A\\*.*", "/h/T/A")), "none");
  EXPECT_EQ(taken(takeWalkListing("C:\\T\\*.*", "/h/T")), "/h/T");
  EXPECT_EQ(taken(takeWalkListing("C:\\T\\A\\X\\*.*", "/h/T/A/x")), "/h/T/A/x");
  EXPECT_EQ(taken(takeWalkListing("C:\\T\\A\\X\\*.*", "/h/T/A/X")), "none");
  EXPECT_EQ(taken(takeWalkListing("C:\\T\\B\\*.*", "/h/T/B")), "/h/T/B");
  // Nothing kept: nothing taken.
  setKeepWalkListings(0);
  keepLevels({{{"C:\\T\\*.*", "/h/T"}}});
  EXPECT_EQ(taken(takeWalkListing("C:\\T\\*.*", "/h/T")), "none");
  setKeepWalkListings(1);
  setReadAheadThreads(-1);
}
