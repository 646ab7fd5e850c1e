// A directory listed in parts on helpers is entry for entry the listing
// made on one thread.
#include "disk/listing_parts.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_drive.h"

namespace {

// Everything a search reads of an entry, its names as text.
std::vector<std::string> entriesOf(const DirectoryListing& listing) {
  std::vector<std::string> out;
  for (const DirectoryListing::Entry& entry : listing.entries)
    out.push_back(std::string(listing.names[entry.host]) + "|" + std::string(listing.names[entry.dos]) + "|" +
                  std::string(listing.names[entry.upperDos]) + "|" + std::to_string(entry.isDirectory) + "|" +
                  std::to_string(entry.kind) + "|" + std::to_string(entry.attributes));
  return out;
}

std::vector<std::string> listedWith(const std::string& directory, int helpers) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  struct stat info{};
  EXPECT_EQ(fstat(fd, &info), 0);
  std::shared_ptr<DirectoryListing> listing = startDirectoryListing(directory, info);
  EXPECT_EQ(listInParts(fd, *listing, helpers), 1);
  close(fd);
  return entriesOf(*listing);
}

}  // namespace

TEST(listInParts, givesTheOneThreadsListingWithAnyNumberOfHelpers) {
  TempDrive drive;
  drive.makeDirectory("empty");
  drive.makeDirectory("small");
  drive.write("small/b.txt", "");
  drive.write("small/A.TXT", "");
  // Many blocks of entries: names that differ only in case (ordered by
  // their own bytes), that share their first 8 or 16 bytes or more, that
  // end in a dot, that are not ASCII, directories among the files, and
  // links.
  drive.makeDirectory("large");
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i * 7919 % 3000);
    drive.write("large/f" + n + ".txt", "");
    if (i % 3 == 0) drive.write("large/F" + n + ".TXT", "");
    if (i % 5 == 0) drive.write("large/a-name-longer-than-sixteen-bytes-" + n, "");
    if (i % 7 == 0) drive.write("large/longname" + n + ".txt", "");
    if (i % 11 == 0) drive.write("large/end" + n + ".", "");
    if (i % 13 == 0) drive.write("large/café" + n + ".txt", "");
    if (i % 17 == 0) drive.makeDirectory("large/dir" + n);
    if (i % 19 == 0) {
      ASSERT_EQ(symlink(("f" + n + ".txt").c_str(), drive.host("large/link" + n).c_str()), 0);
    }
  }
  for (const char* directory : {"empty", "small", "large"}) {
    const std::vector<std::string> plain = listedWith(drive.host(directory), 0);
    for (int helpers : {1, 2, 3, 4, 9})
      EXPECT_EQ(listedWith(drive.host(directory), helpers), plain) << directory << " with " << helpers;
  }
  const std::vector<std::string> large = listedWith(drive.host("large"), 0);
  ASSERT_EQ(large.size(), 3000u + 1000 + 600 + 429 + 273 + 231 + 177 + 158);
  EXPECT_EQ(large.front().substr(0, 5), "dir0|");
  EXPECT_EQ(listedWith(drive.host("small"), 0), (std::vector<std::string>{"A.TXT|A.TXT|A.TXT|0|1|-1",
                                                                          "b.txt|b.txt|B.TXT|0|1|-1"}));
}

// A directory read in ranges of hash positions (on ext4) whose last
// ranges hold few entries or none: a range with none reads the first entry
// of the range after it, which must be listed once.
TEST(listInParts, listsEachEntryOnceWhereRangesHoldNone) {
  TempDrive drive;
  drive.makeDirectory("d");
  // Two reads of 64 KiB take 4,096 entries of names of this length; the
  // entries after them are a few, grown one at a time.
  char name[32];
  for (int i = 0; i < 4094; ++i) {
    std::snprintf(name, sizeof name, "d/f%05d.txt", i);
    drive.write(name, "");
  }
  // Other file systems are read in one order only, which the test above
  // covers.
  const int fd = open(drive.host("d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct statfs system{};
  int flags = 0;
  const int hashTree = fstatfs(fd, &system) == 0 && system.f_type == 0xEF53 &&
                       ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_INDEX_FL);
  close(fd);
  if (!hashTree) GTEST_SKIP() << "the temporary directory is not an indexed ext4 directory";
  for (int more = 0; more < 8; ++more) {
    std::snprintf(name, sizeof name, "d/f%05d.txt", 4094 + more);
    drive.write(name, "");
    const std::vector<std::string> plain = listedWith(drive.host("d"), 0);
    ASSERT_EQ(plain.size(), size_t(4095 + more));
    for (int helpers : {1, 4})
      EXPECT_EQ(listedWith(drive.host("d"), helpers), plain) << 4095 + more << " files, " << helpers << " helpers";
  }
}
