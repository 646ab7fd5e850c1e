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
      plainSubdirectories("C:\\D", identity);
      plainSubdirectories("C:\\E", identity);  // the last listing is another's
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
