// A host directory's entries, read whole with getdents64, and the paths of
// names in a directory.
#include "disk/host_directory.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_drive.h"

TEST(listHostDirectory, givesEveryEntryButDotAndDotDotWithItsType) {
  TempDrive drive;
  // More entries than one block of the host's holds.
  std::vector<std::string> expected{"sub"};
  // Each name has 29 to 32 characters, which makes a 56-byte entry: 19 bytes before the name, the
  // name and its zero byte, rounded up to a multiple of 8. 3000 of them take 168,000 bytes, so the
  // 65,536-byte buffer has to be filled at least three times.
  for (int i = 0; i < 3000; ++i) {
    expected.push_back("file-with-a-longer-name-" + std::to_string(i) + ".txt");
    drive.write(expected.back(), "");
  }
  drive.makeDirectory("sub");
  struct stat info{};
  std::vector<HostEntry> entries;
  int error = 0;
  ASSERT_TRUE(listHostDirectory(drive.root(), 0, info, entries, error));
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  std::vector<std::string> names;
  for (const HostEntry& entry : entries) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.type, entry.name == "sub" ? DT_DIR : DT_REG) << entry.name;
    // With subdirectoryAttributes 0 even the directory "sub" keeps -2, the mark for not asked.
    EXPECT_EQ(entry.stored, -2) << entry.name;
  }
  // The host lists entries in no promised order, so both sides are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST(listHostDirectory, asksTheDirectoriesForTheirStoredAttributesWhenWanted) {
  TempDrive drive;
  drive.makeDirectory("hid");
  drive.makeDirectory("plain");
  drive.write("file.txt", "");
  drive.setDosAttributes("hid", "0x12");
  // A skip raised inside the helper returns only from the helper, so the test has to leave by
  // itself.
  if (testing::Test::IsSkipped()) return;
  // The file gets an attribute of its own to show that it is not read: only entries of type DT_DIR
  // are asked, and file.txt stays at -2.
  drive.setDosAttributes("file.txt", "0x21");
  struct stat info{};
  std::vector<HostEntry> entries;
  int error = 0;
  ASSERT_TRUE(listHostDirectory(drive.root(), 1, info, entries, error));
  ASSERT_EQ(entries.size(), 3u);
  // Three outcomes are told apart: 0x12 as stored, -1 for a directory asked that has none, and -2
  // for the file.
  for (const HostEntry& entry : entries)
    EXPECT_EQ(entry.stored, entry.name == "hid" ? 0x12 : entry.name == "plain" ? -1 : -2) << entry.name;
}

TEST(listHostDirectory, failsWithTheHostsErrorForADirectoryThatIsNotThere) {
  TempDrive drive;
  drive.write("file.txt", "");
  struct Row {
    const char* name;
    int error;
  };
  // The ordinary file fails at the open, because O_DIRECTORY refuses anything but a directory.
  const Row rows[] = {{"none", ENOENT}, {"file.txt", ENOTDIR}};
  for (const Row& row : rows) {
    struct stat info{};
    std::vector<HostEntry> entries;
    int error = 0;
    EXPECT_FALSE(listHostDirectory(drive.host(row.name), 0, info, entries, error)) << row.name;
    EXPECT_EQ(error, row.error) << row.name;
  }
}

TEST(hostPathIn, joinsANameToADirectoryAndToTheRoot) {
  EXPECT_EQ(hostPathIn("/srv/dos", "A.TXT"), "/srv/dos/A.TXT");
  // The root already ends in a slash, so it is dropped before the joining one is added; otherwise
  // this would give "//A.TXT".
  EXPECT_EQ(hostPathIn("/", "A.TXT"), "/A.TXT");
  // The old text must vanish entirely: for the root the path is cleared, not assigned, before "/x"
  // is appended.
  std::string path = "a much longer path than the ones that follow";
  assignHostPathIn(path, "/", "x");
  EXPECT_EQ(path, "/x");
}
