// Listings made from a directory's host entries: in DOS order, with the
// files a pattern takes, and standing only for the directory as it was.
#include "disk/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "disk/dos_names.h"
#include "tests/support/temp_drive.h"

namespace {

using Names = std::vector<std::string>;

Names dosNamesOf(const DirectoryListing& listing) {
  Names names;
  for (const DirectoryListing::Entry& entry : listing.entries) names.emplace_back(listing.names[entry.dos]);
  return names;
}

std::shared_ptr<DirectoryListing> listingOf(const std::string& host, const std::string& pattern, Names& files,
                                            int subdirectoryAttributes = 0) {
  struct stat info{};
  std::vector<HostEntry> entries;
  int error = 0;
  EXPECT_TRUE(listHostDirectory(host, subdirectoryAttributes, info, entries, error)) << error;
  return makeDirectoryListing(host, info, entries, pattern, files);
}

}  // namespace

TEST(makeDirectoryListing, ordersTheEntriesAsDosAndNamesTheMatchingFilesInThatOrder) {
  TempDrive drive;
  for (const char* name : {"b.txt", "A.TXT", "c.dat", "END.", "café.txt"}) drive.write(name, "");
  drive.makeDirectory("zdir");
  drive.makeDirectory("Adir.txt");
  ASSERT_EQ(symlink("b.txt", drive.host("link.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(drive.host("pipe.txt").c_str(), 0644), 0);
  Names files;
  std::shared_ptr<DirectoryListing> listing = listingOf(drive.root(), "*.TXT", files);
  EXPECT_EQ(dosNamesOf(*listing), (Names{"Adir.txt", "zdir", "A.TXT", "b.txt", "c.dat", "caf\x82.txt", "END",
                                         "link.txt", "pipe.txt"}));
  // Only regular files (a link counts as what it points to), as the host names them.
  EXPECT_EQ(files, (Names{"A.TXT", "b.txt", "café.txt", "link.txt"}));
  EXPECT_EQ(listing->readAhead, 1);
  EXPECT_EQ(listing->directory, drive.root());
  Names none;
  listingOf(drive.root(), "", none);
  EXPECT_TRUE(none.empty());
}

// A name cleaned of its trailing dot or blanks keeps them where another
// entry has the cleaned name: each is then opened as itself.
TEST(makeDirectoryListing, spellsApartNamesThatCleaningWouldMakeOne) {
  TempDrive drive;
  for (const char* name : {"n.txt", "n.txt.", "N.TXT  ", "solo.", "q.txt "}) drive.write(name, "");
  drive.makeDirectory("apache");
  drive.makeDirectory("apache.");
  Names files;
  std::shared_ptr<DirectoryListing> listing = listingOf(drive.root(), "*.*", files);
  EXPECT_EQ(dosNamesOf(*listing), (Names{"apache", "apache.", "n.txt", "N.TXT  ", "n.txt.", "q.txt", "solo"}));
}

TEST(makeDirectoryListing, givesTheDirectoriesTheirStoredAttributesWhenTheyWereAsked) {
  TempDrive drive;
  drive.makeDirectory("plain");
  drive.makeDirectory("hid");
  drive.setDosAttributes("hid", "0x12");
  if (testing::Test::IsSkipped()) return;
  Names files;
  struct Row {
    int asked;
    int plain, hid;
  };
  const Row rows[] = {{1, attrDirectory, attrDirectory | attrHidden}, {0, -1, -1}};
  for (const Row& row : rows) {
    std::shared_ptr<DirectoryListing> listing = listingOf(drive.root(), "", files, row.asked);
    ASSERT_EQ(dosNamesOf(*listing), (Names{"hid", "plain"}));
    EXPECT_EQ(listing->entries[0].attributes, row.hid) << row.asked;
    EXPECT_EQ(listing->entries[1].attributes, row.plain) << row.asked;
  }
}

TEST(listingStands, onlyForTheSameDirectoryUnchangedAndSettled) {
  TempDrive drive;
  drive.write("D/A.TXT", "");
  drive.write("E/A.TXT", "");
  struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const char* d : {"D", "E"}) ASSERT_EQ(utimensat(AT_FDCWD, drive.host(d).c_str(), hourAgo, 0), 0);
  struct stat d{}, e{};
  ASSERT_EQ(stat(drive.host("D").c_str(), &d), 0);
  ASSERT_EQ(stat(drive.host("E").c_str(), &e), 0);
  std::shared_ptr<DirectoryListing> listing = startDirectoryListing(drive.host("D"), d);
  struct stat later = d;
  later.st_mtim.tv_nsec += 1;
  struct stat other = d;
  other.st_ino = e.st_ino;
  EXPECT_TRUE(listingStands(*listing, drive.host("D"), d));
  EXPECT_FALSE(listingStands(*listing, drive.host("E"), d));
  EXPECT_FALSE(listingStands(*listing, drive.host("D"), later));
  EXPECT_FALSE(listingStands(*listing, drive.host("D"), other));
  // Made in the clock tick of the directory's last change: never taken on trust.
  drive.write("D/B.TXT", "");
  ASSERT_EQ(stat(drive.host("D").c_str(), &d), 0);
  std::shared_ptr<DirectoryListing> unsettled = startDirectoryListing(drive.host("D"), d);
  EXPECT_EQ(unsettled->settled, 0);
  EXPECT_FALSE(listingStands(*unsettled, drive.host("D"), d));
}

TEST(orderWord, ordersNamesAsTheirBytesWithZerosPastTheEnd) {
  struct Case {
    const char* name;
    size_t from;
    uint64_t word;
  } cases[] = {
      {"ABCDEFGHIJ", 0, 0x4142434445464748ull},
      {"ABCDEFGHIJ", 8, 0x494A000000000000ull},
      {"ABC", 0, 0x4142430000000000ull},
      {"ABC", 3, 0},
      {"ABC", 9, 0},
      {"\x82Z", 0, 0x825A000000000000ull},
  };
  for (const Case& c : cases) EXPECT_EQ(orderWord(c.name, c.from), c.word) << c.name << " from " << c.from;
  // A byte from 80h up orders after every ASCII byte, as in the string compare.
  EXPECT_GT(orderWord("\x82", 0), orderWord("z", 0));
}

// A large directory has its names laid out again in DOS order: each entry
// must still name itself, in all three forms.
TEST(sortInDosOrder, keepsEveryNameOfALargeDirectoryWithItsEntry) {
  struct stat info{};
  std::shared_ptr<DirectoryListing> listing = startDirectoryListing("/nowhere", info);
  const char* const stems[] = {"café", "FILE", "file", "END"};
  std::vector<std::string> hosts;
  for (int k = 0; k < 3000; ++k) {
    const int i = (k * 1777) % 3000;  // a scrambled order, every number once
    hosts.push_back(std::string(stems[i % 4]) + std::to_string(i) + (i % 4 == 3 ? "." : ".txt"));
    addListingEntry(*listing, hosts.back().c_str(), i % 7 == 0 ? DT_DIR : DT_REG);
  }
  sortInDosOrder(*listing);
  ASSERT_EQ(listing->entries.size(), hosts.size());
  std::vector<std::string> seen;
  const DirectoryListing::Entry* before = nullptr;
  for (const DirectoryListing::Entry& entry : listing->entries) {
    const std::string host(listing->names[entry.host]);
    const std::string dos(cleanedNameView(hostNameToDos(host)));
    EXPECT_EQ(listing->names[entry.dos], dos) << host;
    EXPECT_EQ(listing->names[entry.upperDos], dosUpperCase(dos)) << host;
    if (before) {
      EXPECT_TRUE(entriesInDosOrder(listing->names, *before, entry)) << host;
    }
    before = &entry;
    seen.push_back(host);
  }
  std::sort(seen.begin(), seen.end());
  std::sort(hosts.begin(), hosts.end());
  EXPECT_EQ(seen, hosts);
}
