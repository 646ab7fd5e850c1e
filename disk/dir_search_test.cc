// Tests of the directory search: attributes, order, find-first/next, and
// the turn of the last listing.
#include "disk/dir_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "base/charset.h"
#include "base/errors.h"
#include "base/wait_hook.h"
#include "disk/drives.h"
#include "disk/files.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_drive.h"

namespace {

using Sequence = std::vector<std::string>;

// Runs one search to its end and gathers the names in a set, so a caller checks which entries are
// found and not their order. An entry returned twice would vanish in the set, so the insert itself
// is checked.
std::set<std::string> everyEntry(const std::string& pattern, int mask) {
  std::set<std::string> names;
  for (std::string name = findFirstEntry(pattern, mask); !name.empty(); name = findNextEntry())
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
  return names;
}

// Keeps the names in the order the search gives them. An empty string ends the loop, so a search
// that matches nothing gives an empty sequence.
Sequence entriesInOrder(const std::string& pattern, int mask) {
  Sequence names;
  for (std::string name = findFirstEntry(pattern, mask); !name.empty(); name = findNextEntry())
    names.push_back(name);
  return names;
}

// The bits of the entry `name` that a search's mask must hold for it to be
// found (hidden, system, directory), as the searches under each mask find it.
int maskedBitsOf(const std::string& name) {
  constexpr int every = attrHidden | attrSystem | attrDirectory;
  // An entry that even the full mask does not find gives -1, which no combination of the bits
  // equals, so a missing entry can't pass for a plain file with 0.
  if (findFirstEntry(name, every).empty()) return -1;
  int bits = 0;
  // Each bit is taken out of the full mask in turn; if the entry then disappears, it needs that
  // bit. For ".git" the search fails without hidden and without directory but succeeds without
  // system, giving hidden and directory together.
  for (int bit : {attrHidden, attrSystem, attrDirectory})
    if (findFirstEntry(name, every & ~bit).empty()) bits |= bit;
  return bits;
}

// The order in which the host itself returns the entries, without "." and "..", to compare with
// the sorted order of the search.
Sequence hostOrder(const std::string& directory) {
  Sequence names;
  DIR* dir = opendir(directory.c_str());
  // A directory that could not be opened leaves `dir` null; the condition is then null at once and
  // the result stays empty.
  while (dirent* entry = dir ? readdir(dir) : nullptr) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir) closedir(dir);
  return names;
}

}  // namespace

TEST(findFirstEntry, givesHostEntriesTheBitsOfTheirKindAndName) {
  TempDrive drive;
  drive.write("file.txt", "");
  drive.write(".hidden", "");
  drive.makeDirectory("dir");
  drive.makeDirectory(".git");
  ASSERT_EQ(mkfifo(drive.host("pipe").c_str(), 0644), 0);
  // The link's target does not exist, so its kind can't be learned by following it; it is expected
  // as a system entry like the pipe. The link to "dir" below counts as the directory it points to.
  ASSERT_EQ(symlink("nowhere", drive.host("dangling").c_str()), 0);
  ASSERT_EQ(symlink("dir", drive.host("linked").c_str()), 0);
  struct Row { const char* name; int bits; };
  const Row rows[] = {
      {"file.txt", 0},           {".hidden", attrHidden},
      {"dir", attrDirectory},    {".git", attrDirectory | attrHidden},
      {"pipe", attrSystem},      {"dangling", attrSystem},
      {"linked", attrDirectory},
  };
  for (const Row& row : rows) EXPECT_EQ(maskedBitsOf(row.name), row.bits) << row.name;
}

TEST(findFirstEntry, takesHiddenAndSystemFromDosAttrib) {
  TempDrive drive;
  drive.write("ro.txt", "");
  drive.write("dot.txt", "");
  drive.write(".plain", "");
  drive.write("samba.txt", "");
  drive.makeDirectory("dir");
  drive.setDosAttributes("ro.txt", "0x21");
  // A skip raised inside the helper returns from the helper alone, so the test has to leave by
  // itself before it checks attributes that were not stored.
  if (testing::Test::IsSkipped()) return;
  drive.setDosAttributes("dot.txt", "0x2");
  // A stored value of 0 wins over the leading dot, which would otherwise make the entry hidden.
  drive.setDosAttributes(".plain", "0x0");
  // The value holds NUL bytes, so its length of 13 is given; built from the bare literal, the
  // string would stop after "0x22".
  drive.setDosAttributes("samba.txt", std::string("0x22\0\3\0\3\0\x22\0\0\0", 13));
  // The stored value has hidden (2) and system (4) but no directory bit; that one comes from the
  // kind of the host entry, so all three are expected.
  drive.setDosAttributes("dir", "0x6");
  struct Row { const char* name; int bits; };
  const Row rows[] = {
      {"ro.txt", 0},
      {"dot.txt", attrHidden},
      {".plain", 0},
      {"samba.txt", attrHidden},
      {"dir", attrDirectory | attrHidden | attrSystem},
  };
  for (const Row& row : rows) EXPECT_EQ(maskedBitsOf(row.name), row.bits) << row.name;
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
  // The names .h.txt and pipe.txt match the pattern as well, but read-only and archive in the mask
  // do not admit hidden or system entries.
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
  // Makes DIR the current directory, so that "C:" and "*.H" below search it while "C:\\" still
  // means the root.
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
  // Starting the search of TWO drops the one of ONE, whose second file is still unreturned. The
  // next call must therefore give the other file of TWO, and the one after it an empty string.
  std::set<std::string> names{findFirstEntry("\\TWO\\*.*", 0)};
  names.insert(findNextEntry());
  EXPECT_EQ(names, (std::set<std::string>{"b1.txt", "b2.txt"}));
  EXPECT_EQ(findNextEntry(), "");
}

TEST(findFirstEntry, returnsDirectoriesFirstThenFilesEachInTheByteOrderOfTheirNames) {
  TempDrive drive;
  // Neither this order nor its reverse (tmpfs lists the newest first) is sorted.
  for (const char* name :
       {"B.TXT", "~Z.TXT", "A.TXT", "_X.TXT", "1.TXT", "Z.TX", "A_B.TXT", "AB.TXT", "A1.TXT", "A-B.TXT"})
    drive.write(name, "");
  drive.makeDirectory("SUBB");
  drive.makeDirectory("SUBA");
  // Byte order puts "-" (2Dh) before "." (2Eh), then digits, capital letters and "_" (5Fh). Hence
  // A-B, A, A1, AB, A_B, with "~" (7Eh) last of all.
  const Sequence files{"1.TXT", "A-B.TXT", "A.TXT", "A1.TXT", "AB.TXT",
                       "A_B.TXT", "B.TXT", "Z.TX", "_X.TXT", "~Z.TXT"};
  Sequence everything{"SUBA", "SUBB"};
  everything.insert(everything.end(), files.begin(), files.end());
  Sequence listed = hostOrder(drive.root());
  // Checks that the host holds exactly the expected names. If it happens to list them sorted
  // already, the order checks below prove less, which is noted without failing the test.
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
  // Equal upper-case names fall back on their own bytes, so A.TXT precedes a.txt. "X" (58h) sorts
  // before "_" (5Fh), so aXb precedes a_b, though a lower-case "x" (78h) would follow it. The two
  // AVERYVERYLONGNAME names agree on their first 16 bytes and are settled in the next round of the
  // sort, the shorter first.
  EXPECT_EQ(entriesInOrder("*.*", attrDirectory | attrHidden),
            (Sequence{".git", "linkdir", "suba", "SubB", "zdir", "0.TXT", "A.TXT", "a.txt",
                      "AVERYVERYLONGNAME.MARK", "averyverylongname.markdown", "aXb.TXT", "a_b.txt",
                      "b.txt", "caf\x82.txt", "linkfile", "longname_a_part_z.txt",
                      "longname_b_part_a.txt", "mixed.tw", "MIXED.TX", "Mixed.Txt"}));
  EXPECT_EQ(entriesInOrder("A*.TXT", 0), (Sequence{"A.TXT", "a.txt", "aXb.TXT", "a_b.txt"}));
}

// A listing is used again without a look at its directory only by the
// search that follows the one that made it, or found it unchanged, with
// nothing searched, opened or waited for in between: a change made then
// goes unseen, a change made after anything else is seen.
TEST(findFirstEntry, usesTheLastListingWithoutALookOnlyForTheSearchThatFollowsAtOnce) {
  struct Row {
    const char* between;
    std::function<void()> step;
    bool changeSeen;
  };
  const Row rows[] = {
      {"nothing", [] {}, false},
      {"a search of the same directory", [] { findFirstEntry("\\D\\*.TXT", 0); }, true},
      {"two searches of it, the second finding it unchanged",
       [] {
         findFirstEntry("\\D\\*.TXT", 0);
         findFirstEntry("\\D\\*.TXT", 0);
       },
       false},
      {"a search of another directory", [] { findFirstEntry("\\E\\*.*", 0); }, true},
      {"a file read",
       [] {
         openForReading(2, "\\D\\A.TXT");
         closeFile(2);
       },
       true},
      {"a file written",
       [] {
         openForWriting(1, "\\E\\NEW.TXT");
         closeFile(1);
       },
       true},
      {"a wait", [] { runBeforeWait(0); }, true},
  };
  for (const Row& row : rows) {
    TempDrive drive;
    drive.write("D/A.TXT", "");
    drive.write("E/E.TXT", "");
    // Unchanged for an hour: a listing of them may be kept.
    struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // The times are set after the files are written, since creating a file gives its directory a
    // fresh modification time, and a listing that is not settled is not used again.
    for (const char* d : {"D", "E"}) ASSERT_EQ(utimensat(AT_FDCWD, drive.host(d).c_str(), hourAgo, 0), 0);
    ASSERT_EQ(entriesInOrder("\\D\\*.TXT", 0), (Sequence{"A.TXT"}));
    row.step();
    drive.write("D/B.TXT", "");
    EXPECT_EQ(entriesInOrder("\\D\\*.TXT", 0), row.changeSeen ? (Sequence{"A.TXT", "B.TXT"}) : (Sequence{"A.TXT"}))
        << row.between;
  }
}

TEST(plainSubdirectories, leavesWhereTheHostSpellsEachDirectoryForTheSearchOfItsPlace) {
  TempDrive drive;
  for (const char* file : {"t/a0/one.txt", "t/a0/DEEP/two.txt", "t/Mixed/x.txt", "t/UP/y.txt", "t/s/d/lower", "t/s/D/upper", "t/e./f", "t/e/g"})
    drive.write(file, "");
  std::string identity, last;
  // The walk starts from a name typed otherwise than the host spells it.
  // "e." keeps its dot beside "e", so that each is found as itself.
  EXPECT_EQ(plainSubdirectories("C:\\T", identity), (Sequence{"a0", "e", "e.", "Mixed", "s", "UP"}));
  EXPECT_EQ(plainSubdirectories("C:\\T\\a0", identity), (Sequence{"DEEP"}));
  // The two names are equal in upper case, so their own bytes decide: "D" (44h) before "d" (64h).
  // The host must tell case apart for both to exist.
  EXPECT_EQ(plainSubdirectories("C:\\T\\s", identity), (Sequence{"D", "d"}));
  struct Row {
    const char* place;
    std::string host;
    Sequence found;
  };
  const Row rows[] = {
      {"C:\\T\\*.*", drive.host("t"), {"a0", "e", "e.", "Mixed", "s", "UP"}},
      // Each of two names that cleaning would make one is found as listed.
      {"C:\\T\\e\\*.*", drive.host("t/e"), {"g"}},
      {"C:\\T\\e.\\*.*", drive.host("t/e."), {"f"}},
      {"C:\\T\\a0\\*.TXT", drive.host("t/a0"), {"one.txt"}},
      {"C:\\T\\a0\\DEEP\\*.*", drive.host("t/a0/DEEP"), {"two.txt"}},
      {"C:\\T\\Mixed\\X.TXT", drive.host("t/Mixed"), {"x.txt"}},
      {"C:\\T\\UP\\*.*", drive.host("t/UP"), {"y.txt"}},
      {"C:\\T\\s\\*.*", drive.host("t/s"), {"D", "d"}},
      {"C:\\T\\s\\d\\*.*", drive.host("t/s/d"), {"lower"}},
      {"C:\\T\\s\\D\\*.*", drive.host("t/s/D"), {"upper"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(hostDirectoryAsSpelled(row.place, last), row.host) << row.place;
    // Resolving the place with either value of the last argument must give the same full DOS name.
    EXPECT_EQ(resolveDirectoryOf(row.place, last, 0).dosFull, resolveDirectoryOf(row.place, last, 1).dosFull)
        << row.place;
    // The directory bit in the mask makes subdirectories appear among the results; DEEP is missing
    // from the a0 row because it does not match *.TXT.
    EXPECT_EQ(entriesInOrder(row.place, attrDirectory), row.found) << row.place;
  }
}

TEST(findFirstEntry, inUtf8ListsHostNamesAsTheyStandAndOpensThemAsListed) {
  // The text mode outlasts this test, so it is set back at the end for the tests that run after
  // it. The checks between are EXPECTs, which do not leave the test early when they fail.
  setUtf8Text(1);
  TempDrive drive;
  drive.write("DOCS/naïve.txt", "x");
  drive.write("DOCS/Ärger.txt", "y");
  drive.write("DOCS/日本.txt", "z");
  // The order follows the UTF-8 bytes: "N" (4Eh), then "Ä" (starting with C3h), then "日" (starting
  // with E6h).
  EXPECT_EQ(entriesInOrder("C:\\DOCS\\*.TXT", 0), (Sequence{"naïve.txt", "Ärger.txt", "日本.txt"}));
  // The "?" must stand for one whole character here, though "ï" takes two bytes in UTF-8.
  EXPECT_EQ(entriesInOrder("C:\\DOCS\\NA?VE.TXT", 0), (Sequence{"naïve.txt"}));
  EXPECT_EQ(entriesInOrder("C:\\DOCS\\ärger.TXT", 0), (Sequence{"Ärger.txt"}));
  // Typed back as listed, or in another case: the same host file.
  for (const char* typed : {"C:\\DOCS\\naïve.txt", "C:\\DOCS\\NAÏVE.TXT", "C:\\docs\\日本.TXT"}) {
    HostPath path = resolvePath(typed);
    EXPECT_TRUE(path.exists) << typed;
  }
  // The host path carries the spelling on disk and not the one typed, so a name in capitals opens
  // the existing file.
  EXPECT_EQ(resolvePath("C:\\DOCS\\NAÏVE.TXT").host, drive.host("DOCS/naïve.txt"));
  setUtf8Text(0);
}
