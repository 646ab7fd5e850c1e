// Tests of drive mapping, current directories and DOS path resolution.
#include "disk/drives.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "disk/dir_search.h"
#include "disk/files.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_drive.h"

// A mapping is a list of letter=directory entries parted by ";", and mapDrives answers with an
// empty string when it took them all.
TEST(mapDrives, readsLettersInEitherCaseAndSkipsEmptyEntries) {
  TempDrive drive;
  drive.makeDirectory("one");
  drive.makeDirectory("two");
  // The blanks around the entries, the small "c", the slash after the second directory and the two
  // empty entries at the end must leave no trace: "d:\A" becomes the second directory plus "/A",
  // with one slash.
  EXPECT_EQ(mapDrives(" c=" + drive.host("one") + " ; D=" + drive.host("two") + "/;;", drive.root()), "");
  EXPECT_EQ(resolvePath("C:\\").host, drive.host("one"));
  EXPECT_EQ(resolvePath("d:\\A").host, drive.host("two") + "/A");
  EXPECT_EQ(errorOf([] { resolvePath("E:\\A"); }), errorDiskNotReady);
}

TEST(mapDrives, refusesAMalformedMappingWholeSayingWhatIsWrong) {
  // Among the rows are a bad entry after a good one and one letter given in both cases, so that
  // neither the order of entries nor the case of a letter lets part of a mapping through.
  struct Case {
    std::string mapping;
    std::string fault;
  } cases[] = {
      {"C:/srv/dos", "\"C:/srv/dos\" is not a drive letter, \"=\" and a directory (C=/srv/dos)"},
      {"C=/srv;D /x", "\"D /x\" is not a drive letter, \"=\" and a directory (C=/srv/dos)"},
      {"C=", "drive C: has no directory"},
      {"c= ;D=/x", "drive C: has no directory"},
      {"C=/a;c=/b", "drive C: is mapped twice"},
      {"12=/tmp", "\"12\" in \"12=/tmp\" is not a drive letter"},
      {"=/tmp", "\"\" in \"=/tmp\" is not a drive letter"},
      {"1=/tmp", "\"1\" in \"1=/tmp\" is not a drive letter"},
  };
  TempDrive drive;
  for (const Case& c : cases) {
    // Each row starts with C: mapped again, so the "not ready" below shows that a refused mapping
    // takes away the drives there were. For "C=/srv;D /x" it also shows that the good first entry
    // is not kept.
    drive.remap();
    EXPECT_EQ(mapDrives(c.mapping, drive.root()), c.fault) << c.mapping;
    EXPECT_EQ(errorOf([] { resolvePath("C:\\A"); }), errorDiskNotReady) << c.mapping;
  }
  // The same fault read from the environment carries the variable's name in front, so the user
  // knows where to correct it.
  setenv("TXTFIND_DRIVES", "C=", 1);
  EXPECT_EQ(mapDrivesFromEnvironment(), "TXTFIND_DRIVES: drive C: has no directory");
  // The environment belongs to the whole process: a value left set would reach the tests that run
  // after this one.
  unsetenv("TXTFIND_DRIVES");
}

TEST(mapDrives, mapsTheHostCurrentDirectoryAsCWhenNothingIsGiven) {
  TempDrive drive;
  mapDrives("", drive.root());
  EXPECT_EQ(currentDirectory(), "C:\\");
  EXPECT_EQ(resolvePath("A.TXT").host, drive.root() + "/A.TXT");
}

TEST(mapDrivesFromEnvironment, takesTheDrivesFromTxtfindDrives) {
  TempDrive drive;
  setenv("TXTFIND_DRIVES", ("D=" + drive.root()).c_str(), 1);
  EXPECT_EQ(mapDrivesFromEnvironment(), "");
  unsetenv("TXTFIND_DRIVES");
  EXPECT_EQ(resolvePath("D:\\A").host, drive.root() + "/A");
  // C: stands for the host's current directory only when no drive is given. A list that names D:
  // alone leaves C: unmapped.
  EXPECT_EQ(errorOf([] { resolvePath("C:\\A"); }), errorDiskNotReady);
}

TEST(resolvePath, raisesDriveNotReadyForAnUnmappedDriveOrAMissingDirectory) {
  TempDrive drive;
  // The missing directory is noticed when a path is resolved on the drive, and it gives the same
  // error as Q:, which has no mapping at all.
  drive.remap("D=" + drive.host("gone"));
  EXPECT_EQ(errorOf([] { resolvePath("D:A.TXT"); }), errorDiskNotReady);
  EXPECT_EQ(errorOf([] { resolvePath("Q:\\A.TXT"); }), errorDiskNotReady);
}

TEST(resolvePath, raisesPathNotFoundForADriveThatIsNotOneLetter) {
  TempDrive drive;
  // What stands before a colon is taken as the drive wherever the colon is, so "\DIR\A:B" fails
  // like "12:X". The error differs from that of a single letter with no drive.
  for (const char* path : {"12:X", "CD:X", ":X", "\\DIR\\A:B"})
    EXPECT_EQ(errorOf([&] { resolvePath(path); }), errorPathNotFound) << path;
}

TEST(mapDrives, startsInTheDeepestDriveThatHoldsTheHostCurrentDirectory) {
  TempDrive drive;
  drive.makeDirectory("work/café");
  // C: is the root and D: is "work" inside it, so both hold work/café. D: is the deeper of the two
  // and becomes the current drive, with only "café" left as its directory.
  drive.remap("D=" + drive.host("work"), drive.host("work/café"));
  // DOS names are in code page 437, where é is the one byte 82h; the host name has it in UTF-8, as
  // two bytes.
  EXPECT_EQ(currentDirectory(), "D:\\caf\x82");
  EXPECT_EQ(resolvePath("X").host, drive.host("work/café/X"));
  EXPECT_EQ(resolvePath("C:X").host, drive.host("X"));

  // A host directory that lies in no mapped drive gives no place to start in, so the start is the
  // root of C:.
  drive.remap("", "/");
  EXPECT_EQ(currentDirectory(), "C:\\");
}

TEST(resolvePath, prefersTheExactSpellingThenFindsAnyCase) {
  TempDrive drive;
  drive.write("a.txt", "lower");
  // Two names that differ only in case need a host file system that tells them apart. Each must be
  // reached by its own spelling, not by whichever a listing gives first.
  drive.write("A.TXT", "upper");
  drive.write("b.txt", "");
  EXPECT_EQ(resolvePath("A.TXT").host, drive.host("A.TXT"));
  EXPECT_EQ(resolvePath("a.txt").host, drive.host("a.txt"));
  HostPath other = resolvePath("\\B.TXT");
  EXPECT_TRUE(other.exists);
  EXPECT_EQ(other.host, drive.host("b.txt"));
  // The full DOS path carries the name as the host spells it, not as it was typed.
  EXPECT_EQ(other.dosFull, "C:\\b.txt");
}

TEST(resolvePath, comparesTypedAndHostNamesCleanedOnceTheExactSpellingIsNotThere) {
  TempDrive drive;
  drive.write("BSD", "");
  drive.write("END.", "");
  drive.write("blank.txt ", "");
  drive.write("DOCS/A.TXT", "");
  struct Row { std::string dos, host, dosFull; };
  // Cleaning drops trailing dots and blanks, from the typed name and from the host's names when
  // the two are compared. "END." is there as typed and is taken at once; "END" is not, and matches
  // only because the host's "END." is cleaned too. The full path still shows the host's name
  // uncleaned, as with "blank.txt ".
  const Row rows[] = {
      {"C:\\BSD.", "BSD", "C:\\BSD"},
      {"C:\\bsd. ", "BSD", "C:\\BSD"},
      {"C:\\END.", "END.", "C:\\END."},
      {"C:\\END", "END.", "C:\\END."},
      {"C:\\BLANK.TXT", "blank.txt ", "C:\\blank.txt "},
      {"C:\\DOCS \\A.TXT ", "DOCS/A.TXT", "C:\\DOCS\\A.TXT"},
      {"C:\\DOCS.\\A.TXT", "DOCS/A.TXT", "C:\\DOCS\\A.TXT"},
  };
  for (const Row& row : rows) {
    HostPath path = resolvePath(row.dos);
    EXPECT_TRUE(path.exists) << row.dos;
    EXPECT_EQ(path.host, drive.host(row.host)) << row.dos;
    EXPECT_EQ(path.dosFull, row.dosFull) << row.dos;
  }
  // A name that is not there is made under its cleaned form.
  HostPath fresh = resolvePath("C:\\TRAIL.TXT  ");
  EXPECT_FALSE(fresh.exists);
  EXPECT_EQ(fresh.host, drive.host("TRAIL.TXT"));
  EXPECT_EQ(fresh.dosFull, "C:\\TRAIL.TXT");
  // Cleaning would leave nothing of a name made of dots alone, so it stays as typed. It is not a
  // step upwards either, as ".." is.
  EXPECT_EQ(resolvePath("C:\\...").host, drive.host("..."));
}

TEST(resolvePath, neverClimbsAboveTheRootAndSkipsEmptyComponents) {
  TempDrive drive;
  drive.makeDirectory("docs/sub");
  struct Row { std::string dos, host; };
  // A ".." at the root stays at the root. The last row goes docs, docs/sub, docs, root, and its
  // third ".." changes nothing.
  const Row rows[] = {
      {"\\..\\..\\docs", "docs"},
      {"docs\\sub\\..\\.", "docs"},
      {"\\docs\\\\sub\\", "docs/sub"},
      {"..", ""},
      {"C:\\docs\\sub\\..\\..\\..", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(resolvePath(row.dos).host, drive.host(row.host)) << row.dos;
}

TEST(resolvePath, refusesASlashInsideAName) {
  TempDrive drive;
  drive.makeDirectory("docs/sub");
  // The host would take the slash as a separator and reach a directory that exists, but in a DOS
  // path only the backslash parts names.
  EXPECT_EQ(errorOf([] { resolvePath("DOCS/SUB"); }), errorBadFileName);
}

TEST(resolvePath, needsEveryDirectoryOnTheWayButNotTheLastName) {
  TempDrive drive;
  drive.write("f.txt", "");
  EXPECT_EQ(errorOf([] { resolvePath("\\NONE\\A.TXT"); }), errorPathNotFound);
  // A file standing where a directory is needed counts as a missing path, not as a missing file.
  EXPECT_EQ(errorOf([] { resolvePath("f.txt\\A.TXT"); }), errorPathNotFound);
  // A missing last name is no error, since a file about to be created is resolved the same way;
  // callers tell by `exists`.
  HostPath fresh = resolvePath("\\NEW.TXT");
  EXPECT_FALSE(fresh.exists);
  EXPECT_EQ(fresh.host, drive.host("NEW.TXT"));
  EXPECT_EQ(fresh.dosFull, "C:\\NEW.TXT");
}

TEST(resolvePath, findsNamesAddedToADirectoryLookedUpBefore) {
  TempDrive drive;
  drive.makeDirectory("docs");
  // A directory unchanged for an hour is one whose listing may be kept.
  struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, drive.host("docs").c_str(), hourAgo, 0), 0);
  // This miss may leave the listing of "docs" kept. The file added next changes the directory, and
  // a kept listing must not hide it.
  EXPECT_FALSE(resolvePath("DOCS\\A.TXT").exists);
  drive.write("docs/a.txt", "");
  EXPECT_EQ(resolvePath("DOCS\\A.TXT").host, drive.host("docs/a.txt"));
}

TEST(changeDirectory, changesOnlyThatDrivesCurrentDirectory) {
  TempDrive drive;
  TempDrive other;
  drive.makeDirectory("docs");
  drive.write("f.txt", "");
  other.makeDirectory("src");
  drive.remap("D=" + other.root());

  // Each drive has a current directory of its own. Changing that of D: does not make D: the
  // current drive, so "D:X" moves to src while the current directory stays "C:\".
  changeDirectory("D:\\SRC");
  EXPECT_EQ(currentDirectory(), "C:\\");
  EXPECT_EQ(resolvePath("D:X").host, other.host("src/X"));
  EXPECT_EQ(resolvePath("D:\\X").host, other.host("X"));

  changeDirectory("docs");
  EXPECT_EQ(currentDirectory(), "C:\\docs");
  EXPECT_EQ(resolvePath("C:A").host, drive.host("docs/A"));
  EXPECT_EQ(resolvePath("\\A").host, drive.host("A"));
  changeDirectory("..");
  EXPECT_EQ(currentDirectory(), "C:\\");

  EXPECT_EQ(errorOf([] { changeDirectory("\\MISSING"); }), errorPathNotFound);
  EXPECT_EQ(errorOf([] { changeDirectory("f.txt"); }), errorPathNotFound);
  // A refused change, to a missing name or to a file, leaves the current directory as it was.
  EXPECT_EQ(currentDirectory(), "C:\\");
}

TEST(resolvePath, findsUtf8HostNamesByTheirDosNames) {
  TempDrive drive;
  drive.write("café.txt", "coffee");
  std::string listed = findFirstEntry("*.TXT", 0);
  EXPECT_EQ(listed, "caf\x82.txt");
  EXPECT_EQ(resolvePath(listed).host, drive.host("café.txt"));
  EXPECT_EQ(resolvePath("caf\x82.txt").host, drive.host("café.txt"));
  // Byte 90h is É in code page 437, so letters beyond ASCII are matched in either case too.
  EXPECT_EQ(resolvePath("CAF\x90.TXT").host, drive.host("café.txt"));
  // Opening tries the name as spelled first. No CAFÉ.TXT is there, so it takes the full lookup and
  // finds the small letters.
  openForReading(1, "CAF\x90.TXT");
  // Asking for 100 bytes of a file of 6 gives the 6, with no error.
  EXPECT_EQ(readBytes(1, 100), "coffee");
  // The table of open files outlives the test, and number 1 could not be opened again while it is
  // in use.
  closeFile(1);
}

TEST(hostDirectoryAsSpelled, joinsTheNamesAsTheyStandAndAppliesDotsAndTheCurrentDirectory) {
  TempDrive drive;
  drive.makeDirectory("docs/sub");
  changeDirectory("DOCS");
  // Most of these directories do not exist: the names are joined without being looked up. So
  // "C:SUB" keeps its capitals, while the current directory before it has the host's spelling,
  // "docs". Names such as ".T" and "..X" only begin with dots and are kept.
  struct Row { std::string dos, host, last; } rows[] = {
      {"C:\\T\\A0\\*.TXT", "T/A0", "*.TXT"},
      {"C:\\*.TXT", "", "*.TXT"},
      {"C:\\T\\..\\X\\*.*", "X", "*.*"},
      {"C:\\T\\\\A\\F.TXT", "T/A", "F.TXT"},
      {"C:\\.\\T\\*", "T", "*"},
      {"C:\\.T\\..X\\*", ".T/..X", "*"},
      {"C:SUB\\*.*", "docs/SUB", "*.*"},
      {"*.TXT", "docs", "*.TXT"},
      {"C:\\caf\x82\\*", "café", "*"},
  };
  for (const Row& row : rows) {
    std::string last;
    EXPECT_EQ(hostDirectoryAsSpelled(row.dos, last), drive.host(row.host)) << row.dos;
    EXPECT_EQ(last, row.last) << row.dos;
  }
  std::string last;
  // A slash inside a name or an unmapped drive gives an empty string here, where resolvePath
  // raises an error.
  EXPECT_EQ(hostDirectoryAsSpelled("C:\\A/B\\*", last), "");
  EXPECT_EQ(hostDirectoryAsSpelled("Q:\\A\\*", last), "");
}

TEST(resolveDirectoryOf, resolvesAgainAfterTheCurrentDirectoryOrTheDrivesChange) {
  TempDrive drive;
  TempDrive other;
  // With "sub" inside "sub" and a second "sub" under "two", one relative path means another
  // directory after each change, so an answer remembered from before would show.
  drive.makeDirectory("one/sub/sub");
  drive.makeDirectory("two/sub");
  other.makeDirectory("one");
  drive.remap();
  std::string last;
  changeDirectory("\\ONE");
  // The last directory name stays as typed, "SUB", though the host has "sub". In the next call it
  // lies on the way to X, and so gets the host's spelling.
  EXPECT_EQ(resolveDirectoryOf("SUB\\*.*", last, 0).host, drive.host("one/SUB"));
  // Into the directory that path went through: nothing on the way changes.
  EXPECT_EQ(resolveDirectoryOf("SUB\\X\\*.*", last, 0).host, drive.host("one/sub/X"));
  changeDirectory("\\one\\SUB");
  // The text is the same as in the call before the change, which gave one/sub/X.
  EXPECT_EQ(resolveDirectoryOf("SUB\\X\\*.*", last, 0).host, drive.host("one/sub/sub/X"));
  changeDirectory("\\TWO");
  EXPECT_EQ(resolveDirectoryOf("SUB\\*.*", last, 0).host, drive.host("two/SUB"));
  EXPECT_EQ(resolveDirectoryOf("C:\\one\\SUB\\*.*", last, 0).host, drive.host("one/SUB"));
  // A whole path of plain names is taken as spelled; the full way finds
  // the names of another case.
  EXPECT_EQ(resolveDirectoryOf("C:\\ONE\\SUB\\*.*", last, 0).host, drive.host("ONE/SUB"));
  EXPECT_EQ(resolveDirectoryOf("C:\\ONE\\SUB\\*.*", last, 1).host, drive.host("one/sub"));
  // C: now stands for the other root, so the path resolved a moment ago must lead there, with
  // nothing kept from the first drive.
  other.remap();
  EXPECT_EQ(resolveDirectoryOf("C:\\one\\SUB\\*.*", last, 0).host, other.host("one/SUB"));
}
