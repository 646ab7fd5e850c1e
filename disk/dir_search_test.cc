// Tests of the directory search: patterns, attributes, find-first/next.
#include "disk/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "disk/drives.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_drive.h"

namespace {

using Sequence = std::vector<std::string>;

std::set<std::string> everyEntry(const std::string& pattern, int mask) {
  std::set<std::string> names;
  for (std::string name = findFirstEntry(pattern, mask); !name.empty(); name = findNextEntry())
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
  return names;
}

Sequence entriesInOrder(const std::string& pattern, int mask) {
  Sequence names;
  for (std::string name = findFirstEntry(pattern, mask); !name.empty(); name = findNextEntry())
    names.push_back(name);
  return names;
}

Sequence hostOrder(const std::string& directory) {
  Sequence names;
  DIR* dir = opendir(directory.c_str());
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir) closedir(dir);
  return names;
}

}  // namespace

TEST(nameMatchesPattern, comparesNameAndExtensionPartsAsDosDoes) {
  struct Row { const char* name; const char* pattern; bool matches; };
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

TEST(hostAttributes, followTheKindOfTheHostEntry) {
  TempDrive drive;
  drive.write("file.txt", "");
  drive.write(".hidden", "");
  drive.makeDirectory("dir");
  drive.makeDirectory(".git");
  ASSERT_EQ(mkfifo(drive.host("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", drive.host("dangling").c_str()), 0);
  ASSERT_EQ(symlink("dir", drive.host("linked").c_str()), 0);
  struct Row { const char* name; int attributes; };
  const Row rows[] = {
      {"file.txt", attrArchive}, {".hidden", attrArchive | attrHidden},
      {"dir", attrDirectory},    {".git", attrDirectory | attrHidden},
      {"pipe", attrSystem},      {"dangling", attrSystem},
      {"linked", attrDirectory},
  };
  for (const Row& row : rows)
    EXPECT_EQ(hostAttributes(drive.host(row.name), row.name), row.attributes) << row.name;
}

TEST(hostAttributes, takeReadOnlyHiddenSystemAndArchiveFromDosAttrib) {
  TempDrive drive;
  drive.write("ro.txt", "");
  drive.write("plain.txt", "");
  drive.write("samba.txt", "");
  drive.makeDirectory("dir");
  drive.setDosAttributes("ro.txt", "0x21");
  if (testing::Test::IsSkipped()) return;
  drive.setDosAttributes("plain.txt", "0x0");
  drive.setDosAttributes("samba.txt", std::string("0x22\0\3\0\3\0\x22\0\0\0", 13));
  drive.setDosAttributes("dir", "0x6");
  struct Row { const char* name; int attributes; };
  const Row rows[] = {
      {"ro.txt", attrArchive | attrReadOnly},
      {"plain.txt", 0},
      {"samba.txt", attrArchive | attrHidden},
      {"dir", attrDirectory | attrHidden | attrSystem},
  };
  for (const Row& row : rows)
    EXPECT_EQ(hostAttributes(drive.host(row.name), row.name), row.attributes) << row.name;
}

TEST(findFirstEntry, returnsHiddenSystemAndDirectoryEntriesOnlyWhenTheMaskHasTheirBit) {
  TempDrive drive;
  drive.write("a.txt", "");
  drive.write(".h.txt", "");
  drive.makeDirectory("dir");
  ASSERT_EQ(mkfifo(drive.host("pipe.txt").c_str(), 0644), 0);
  using Names = std::set<std::string>;
  EXPECT_EQ(everyEntry("*.*", 0), (Names{"a.txt"}));
  EXPECT_EQ(everyEntry("*.*", attrHidden), (Names{"a.txt", ".h.txt"}));
  EXPECT_EQ(everyEntry("*.*", attrSystem), (Names{"a.txt", "pipe.txt"}));
  EXPECT_EQ(everyEntry("*.*", attrDirectory), (Names{"a.txt", "dir"}));
  EXPECT_EQ(everyEntry("*.*", 0x37), (Names{"a.txt", ".h.txt", "pipe.txt", "dir"}));
  EXPECT_EQ(everyEntry("*.TXT", attrReadOnly | attrArchive), (Names{"a.txt"}));
}

TEST(findFirstEntry, passesReadOnlyFilesUnderEveryMask) {
  TempDrive drive;
  drive.write("ro.txt", "");
  drive.setDosAttributes("ro.txt", "0x21");
  if (testing::Test::IsSkipped()) return;
  EXPECT_EQ(findFirstEntry("*.*", 0), "ro.txt");
}

TEST(findFirstEntry, searchesTheWholeDirectoryOfAPatternEndingInColonOrBackslash) {
  TempDrive drive;
  drive.write("top.txt", "");
  drive.write("dir/in.c", "");
  drive.write("dir/in.h", "");
  changeDirectory("DIR");
  using Names = std::set<std::string>;
  EXPECT_EQ(everyEntry("C:\\", 0), (Names{"top.txt"}));
  EXPECT_EQ(everyEntry("C:", 0), (Names{"in.c", "in.h"}));
  EXPECT_EQ(everyEntry("\\DIR\\", 0), (Names{"in.c", "in.h"}));
  EXPECT_EQ(everyEntry("\\dir\\*.C", 0), (Names{"in.c"}));
  EXPECT_EQ(everyEntry("*.H", 0), (Names{"in.h"}));
  EXPECT_EQ(findFirstEntry("*.XYZ", 0x37), "");
}

TEST(findFirstEntry, raisesPathNotFoundAndDriveNotReady) {
  TempDrive drive;
  EXPECT_EQ(errorOf([] { findFirstEntry("\\NONE\\*.*", 0); }), errorPathNotFound);
  EXPECT_EQ(errorOf([] { findFirstEntry("Q:*.*", 0); }), errorDiskNotReady);
}

TEST(findNextEntry, followsOnlyTheLatestSearch) {
  TempDrive drive;
  drive.write("one/a1.txt", "");
  drive.write("one/a2.txt", "");
  drive.write("two/b1.txt", "");
  drive.write("two/b2.txt", "");
  std::string first = findFirstEntry("\\ONE\\*.*", 0);
  EXPECT_EQ(first.substr(0, 1), "a");
  std::set<std::string> names{findFirstEntry("\\TWO\\*.*", 0)};
  EXPECT_EQ(attributesOfPath("\\ONE\\A1.TXT"), attrArchive);
  names.insert(findNextEntry());
  EXPECT_EQ(names, (std::set<std::string>{"b1.txt", "b2.txt"}));
  EXPECT_EQ(findNextEntry(), "");
}

TEST(attributesOfPath, givesTheAttributesOfTheNamedEntry) {
  TempDrive drive;
  drive.write(".hid", "");
  drive.makeDirectory("Dir");
  EXPECT_EQ(attributesOfPath("DIR"), attrDirectory);
  EXPECT_EQ(attributesOfPath("C:\\.HID"), attrArchive | attrHidden);
  EXPECT_EQ(errorOf([] { attributesOfPath("NONE"); }), errorFileNotFound);
  EXPECT_EQ(errorOf([] { attributesOfPath("\\NONE\\X"); }), errorPathNotFound);
  EXPECT_EQ(errorOf([] { attributesOfPath("Q:X"); }), errorDiskNotReady);
}

TEST(findFirstEntry, returnsDirectoriesFirstThenFilesEachInTheByteOrderOfTheirNames) {
  TempDrive drive;
  // Neither this order nor its reverse (tmpfs lists the newest first) is sorted.
  for (const char* name :
       {"B.TXT", "~Z.TXT", "A.TXT", "_X.TXT", "1.TXT", "Z.TX", "A_B.TXT", "AB.TXT", "A1.TXT", "A-B.TXT"})
    drive.write(name, "");
  drive.makeDirectory("SUBB");
  drive.makeDirectory("SUBA");
  const Sequence files{"1.TXT", "A-B.TXT", "A.TXT", "A1.TXT", "AB.TXT",
                       "A_B.TXT", "B.TXT", "Z.TX", "_X.TXT", "~Z.TXT"};
  Sequence everything{"SUBA", "SUBB"};
  everything.insert(everything.end(), files.begin(), files.end());
  Sequence listed = hostOrder(drive.root());
  ASSERT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            std::set<std::string>(everything.begin(), everything.end()));
  if (listed == everything) std::cerr << "note: this host lists the directory sorted already\n";
  struct Row { int mask; const Sequence& names; };
  const Row rows[] = {{attrDirectory, everything}, {attrHidden, files}};
  for (const Row& row : rows)
    EXPECT_EQ(entriesInOrder("*.*", row.mask), row.names) << "mask " << row.mask;
}

TEST(findFirstEntry, ordersUpperCaseNamesAndCountsWhatEntriesPointToAsDirectories) {
  TempDrive drive;
  for (const char* name : {"b.txt", "Mixed.Txt", "a_b.txt", "0.TXT", "MIXED.TX", "aXb.TXT", "a.txt",
                           "mixed.tw", "A.TXT", "café.txt", "longname_b_part_a.txt",
                           "AVERYVERYLONGNAME.MARK", "longname_a_part_z.txt", "averyverylongname.markdown"})
    drive.write(name, "");
  for (const char* name : {"zdir", "SubB", ".git", "suba"}) drive.makeDirectory(name);
  ASSERT_EQ(symlink("zdir", drive.host("linkdir").c_str()), 0);
  ASSERT_EQ(symlink("b.txt", drive.host("linkfile").c_str()), 0);
  EXPECT_EQ(entriesInOrder("*.*", attrDirectory | attrHidden),
            (Sequence{".git", "linkdir", "suba", "SubB", "zdir", "0.TXT", "A.TXT", "a.txt",
                      "AVERYVERYLONGNAME.MARK", "averyverylongname.markdown", "aXb.TXT", "a_b.txt",
                      "b.txt", "caf\x82.txt", "linkfile", "longname_a_part_z.txt",
                      "longname_b_part_a.txt", "mixed.tw", "MIXED.TX", "Mixed.Txt"}));
  EXPECT_EQ(entriesInOrder("A*.TXT", 0), (Sequence{"A.TXT", "a.txt", "aXb.TXT", "a_b.txt"}));
}
