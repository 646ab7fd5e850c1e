// The directory list builder on real trees mapped as drive C: the tree
// list's exact bytes, what is entered and what is not, the temporary lists
// and their lock.
#include "targets/tree_list.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "cli/txtfind_run.h"
#include "disk/files.h"
#include "settings/run_settings.h"
#include "tests/support/error_of.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

// Builds tree lists on a drive made new for each test. Most tests call build(), which sets the
// target settings directly and returns the error number, then compare the list's lines. The tests
// of locks, links and the copy step go through runTxtfind instead, because they also check the
// exit status and the messages kept by the scripted machine. A test that runs the program more
// than once installs a new machine each time, so that `errors` holds the messages of one run.
class TreeList : public ::testing::Test {
 protected:
  void SetUp() override { machine = &installScriptedMachine(); }
  // Builds the tree list of `base` and `spec`; the run-time error, or 0.
  int build(const std::string& base, const std::string& spec) {
    // These settings are what buildDirectoryList reads, so no command line is parsed and `base`
    // may be given with or without a closing "\".
    settings.target.route = Route::subdirectories;
    settings.target.subdirBase = base;
    settings.target.subdirSpec = spec;
    return errorOf([] { buildDirectoryList(); });
  }
  // The lines of the tree list, without their CR LF.
  std::vector<std::string> treeLines() {
    std::string bytes = drive.read("DRCT$$$2.DAT");
    std::vector<std::string> lines;
    size_t start = 0;
    // The empty first line comes out as an empty string, which is why every expected list begins
    // with "".
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(bytes.substr(start, end - start));
    // After the last CR LF `start` lies just past it. Any bytes that follow without a line end of
    // their own leave it short of the size.
    EXPECT_EQ(start, bytes.size()) << "the tree list does not end with CR LF";
    return lines;
  }
  void expectLevelListsGone() {
    EXPECT_FALSE(drive.exists("DRCT$$$$.DAT"));
    EXPECT_FALSE(drive.exists("DRCT$$$3.DAT"));
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(TreeList, sortsThePlacesByTheirBytesAfterOneEmptyLine) {
  drive.makeDirectory("DOCS/A");
  drive.makeDirectory("DOCS/A1/DEEP");
  drive.makeDirectory("DOCS/EMPTY");
  drive.write("DOCS/A/X.TXT", "x");
  ASSERT_EQ(build("C:\\DOCS", "*.TXT"), 0);
  // "*" (2Ah) sorts before the letters, so the starting directory comes first. "1" (31h) sorts
  // before "\" (5Ch), so A1 and all below it come before A.
  EXPECT_EQ(drive.read("DRCT$$$2.DAT"),
            "\r\nC:\\DOCS\\*.TXT\r\nC:\\DOCS\\A1\\*.TXT\r\nC:\\DOCS\\A1\\DEEP\\*.TXT\r\n"
            "C:\\DOCS\\A\\*.TXT\r\nC:\\DOCS\\EMPTY\\*.TXT\r\n");
  expectLevelListsGone();
}

TEST_F(TreeList, startsAtTheRootOrInADirectoryWithoutSubdirectories) {
  drive.makeDirectory("A/B");
  drive.makeDirectory("LONE");
  // walkTree strips every closing "\" and adds one, so "C:" becomes "C:\" and "C:\LONE\" below
  // does not get a second one.
  ASSERT_EQ(build("C:", "*.TXT"), 0);
  EXPECT_EQ(treeLines(), (std::vector<std::string>{"", "C:\\*.TXT", "C:\\A\\*.TXT", "C:\\A\\B\\*.TXT",
                                                    "C:\\LONE\\*.TXT"}));
  // A second build over the list of the first: none of the four earlier places may remain.
  ASSERT_EQ(build("C:\\LONE\\", "*.TXT"), 0);
  EXPECT_EQ(treeLines(), (std::vector<std::string>{"", "C:\\LONE\\*.TXT"}));
  expectLevelListsGone();
}

TEST_F(TreeList, entersOnlyDirectoriesWhoseAttributesAreExactly10h) {
  drive.makeDirectory("D/SUB");
  drive.makeDirectory("D/OLD");
  drive.makeDirectory("D/RO");
  drive.makeDirectory("D/HID");
  // No attributes are set for this one: a directory whose name begins with a dot is left out like
  // those marked hidden.
  drive.makeDirectory("D/.git/objects");
  // Its own attributes are not what keeps it out. The walk reaches it only through OLD, which is
  // not entered.
  drive.makeDirectory("D/OLD/BELOW");
  // One level down, where the listings may come from a read-ahead thread.
  drive.makeDirectory("D/SUB/KEEP");
  drive.makeDirectory("D/SUB/HIDDEN");
  drive.makeDirectory("D/SUB/SYS");
  // 30h is the directory bit 10h with the archive bit 20h. The others add read-only (01h), hidden
  // (02h) or system (04h), and one added bit is enough to keep a directory out.
  drive.setDosAttributes("D/OLD", "0x30");
  drive.setDosAttributes("D/RO", "0x11");
  drive.setDosAttributes("D/HID", "0x12");
  drive.setDosAttributes("D/SUB/HIDDEN", "0x12");
  drive.setDosAttributes("D/SUB/SYS", "0x14");
  drive.setDosAttributes("D/SUB/KEEP", "0x10");
  drive.write("D/FILE.TXT", "a file is no directory");
  ASSERT_EQ(build("C:\\D", "*.*"), 0);
  EXPECT_EQ(treeLines(),
            (std::vector<std::string>{"", "C:\\D\\*.*", "C:\\D\\SUB\\*.*", "C:\\D\\SUB\\KEEP\\*.*"}));
}

TEST_F(TreeList, aLowerCasePlaceKeepsItsCaseAndTheNamesTheirs) {
  drive.makeDirectory("docs/Sub");
  ASSERT_EQ(build("c:\\docs", "*.txt"), 0);
  EXPECT_EQ(treeLines(), (std::vector<std::string>{"", "c:\\docs\\*.txt", "c:\\docs\\Sub\\*.txt"}));
}

TEST_F(TreeList, holdsEveryDirectoryOfALargeTree) {
  std::vector<std::string> expected{"", "C:\\T\\*.TXT"};
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j) {
      std::string top = "T" + std::to_string(i);
      drive.makeDirectory("T/" + top + "/" + std::to_string(j));
      // The directory above is named once for its twenty subdirectories.
      if (j == 0) expected.push_back("C:\\T\\" + top + "\\*.TXT");
      expected.push_back("C:\\T\\" + top + "\\" + std::to_string(j) + "\\*.TXT");
    }
  // std::sort compares the strings byte by byte, as the builder does, and the empty line stays
  // first because it sorts before everything.
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(build("C:\\T", "*.TXT"), 0);
  // One empty line, the start, 30 directories and 30 x 20 = 600 below them make 632. The last
  // level is longer than the 128 listings read ahead, so that queue has to be refilled on the way.
  EXPECT_EQ(treeLines().size(), 632u);
  EXPECT_EQ(treeLines(), expected);
}

TEST_F(TreeList, walksEveryDirectoryOnceThroughLinks) {
  drive.makeDirectory("DOCS/A");
  drive.makeDirectory("OTHER");
  // LOOP leads back to the start. Its identity is already in the walk's set, so it is passed over;
  // entering it would make the walk endless.
  ASSERT_EQ(symlink(drive.host("DOCS").c_str(), drive.host("DOCS/A/LOOP").c_str()), 0);
  ASSERT_EQ(symlink(drive.host("OTHER").c_str(), drive.host("DOCS/B1").c_str()), 0);
  ASSERT_EQ(symlink(drive.host("OTHER").c_str(), drive.host("DOCS/B2").c_str()), 0);
  ASSERT_EQ(build("C:\\DOCS", "*.TXT"), 0);
  // B1 and B2 lead to one directory, and the first name met keeps the place.
  EXPECT_EQ(treeLines(), (std::vector<std::string>{"", "C:\\DOCS\\*.TXT", "C:\\DOCS\\A\\*.TXT",
                                                    "C:\\DOCS\\B1\\*.TXT"}));
  expectLevelListsGone();
}

TEST_F(TreeList, aStartingDirectoryThatDoesNotExistIsAPathError) {
  EXPECT_EQ(build("C:\\NODIR", "*.TXT"), errorPathNotFound);
  // The starting directory fails before the next-level list is created.
  EXPECT_FALSE(drive.exists("DRCT$$$3.DAT"));
}

TEST_F(TreeList, whileAnotherRunHoldsTheListsItSaysSoAndTouchesNothing) {
  drive.write("DRCT$$$2.DAT", "\r\nC:\\THEIRS\\*.TXT\r\n");
  int theirs = open(drive.host("DRCT$$$2.DAT").c_str(), O_RDONLY);
  // flock locks belong to the open file, not to the process, so this second descriptor stands for
  // another run within one test. LOCK_NB makes a lock that cannot be had fail the test at once
  // instead of hanging it.
  ASSERT_EQ(flock(theirs, LOCK_EX | LOCK_NB), 0);
  drive.makeDirectory("DOCS/A");
  EXPECT_EQ(runTxtfind({"C:\\DOCS\\*.TXT", "\"x\"", "-r"}), 2);
  EXPECT_EQ(machine->errors, std::vector<std::string>{
                                 "txtfind: another search is using drive C's temporary files "
                                 "(C:\\DRCT$$$2.DAT); try again when it has ended"});
  // The same bytes as before: the list may not be emptied before the lock is held.
  EXPECT_EQ(drive.read("DRCT$$$2.DAT"), "\r\nC:\\THEIRS\\*.TXT\r\n");
  EXPECT_FALSE(drive.exists("DRCT$$$$.DAT"));
  EXPECT_FALSE(drive.exists("DRCT$$$3.DAT"));
  // Its missing-text stop leaves them too.
  machine = &installScriptedMachine();
  EXPECT_EQ(runTxtfind({"C:\\DOCS\\A.TXT", "x"}), 2);
  EXPECT_TRUE(drive.exists("DRCT$$$2.DAT"));
  // Closing gives up the lock, so it waits until both runs have met it.
  close(theirs);
}

TEST_F(TreeList, aLinkStandingAtATemporaryListsNameIsNotFollowed) {
  drive.write("VICTIM.TXT", "keep me");
  drive.makeDirectory("DOCS/A");
  // The three names fail at different points: the tree list at the lock, the level list when the
  // walk begins, the next-level list once the starting directory is listed.
  for (const char* name : {"DRCT$$$2.DAT", "DRCT$$$$.DAT", "DRCT$$$3.DAT"}) {
    ASSERT_EQ(symlink(drive.host("VICTIM.TXT").c_str(), drive.host(name).c_str()), 0);
    machine = &installScriptedMachine();
    EXPECT_EQ(runTxtfind({"C:\\DOCS\\*.TXT", "\"x\"", "-r"}), 2) << name;
    EXPECT_EQ(drive.read("VICTIM.TXT"), "keep me") << name;
    ASSERT_EQ(machine->errors.size(), 1u) << name;
    EXPECT_NE(machine->errors[0].find(name), std::string::npos) << machine->errors[0];
    // Only one link may stand at a time. The tree list's link comes first and would stop the later
    // runs at the lock. The link may be gone already, so the result is not looked at.
    unlink(drive.host(name).c_str());
  }
}

TEST_F(TreeList, aCopyStepThatFailsEndsTheBuildAndRemovesTheLists) {
  // Two levels below the start, so the walk has a next-level list to copy.
  drive.makeDirectory("DOCS/A/B");
  drive.write("VICTIM.TXT", "keep me");
  // Once the first level is read, the level list's name becomes a link.
  machine->runAt(0, [this] {
    // symlink fails when the name exists, so the list has to go first.
    unlink(drive.host("DRCT$$$$.DAT").c_str());
    symlink(drive.host("VICTIM.TXT").c_str(), drive.host("DRCT$$$$.DAT").c_str());
  });
  EXPECT_EQ(runTxtfind({"C:\\DOCS\\*.TXT", "\"x\"", "-r"}), 2);
  ASSERT_EQ(machine->errors.size(), 1u);
  // A search that may match only at position 0 tests the beginning; the host's own reason follows
  // and is left open.
  EXPECT_EQ(machine->errors[0].rfind("txtfind: the list of directories could not be copied: ", 0), 0u)
      << machine->errors[0];
  EXPECT_EQ(drive.read("VICTIM.TXT"), "keep me");
  EXPECT_FALSE(drive.exists("DRCT$$$2.DAT"));
  EXPECT_FALSE(drive.exists("DRCT$$$3.DAT"));
}

}  // namespace
