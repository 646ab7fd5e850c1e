// The wildcard route: which files, in which order, named how, and the
// start directory afterwards.
#include "targets/wildcard_route.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cli/txtfind_run.h"
#include "disk/drives.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

// The separator stays on the prefix, so a name can be added as it is. "C:" gets no "\", which
// would turn the drive's current directory into its root.
TEST(directoryPrefix, isWhatPrecedesTheNameOfEachFile) {
  EXPECT_EQ(directoryPrefix("C:\\DOCS\\*.TXT"), "C:\\DOCS\\");
  EXPECT_EQ(directoryPrefix("c:\\docs\\*.txt"), "c:\\docs\\");
  EXPECT_EQ(directoryPrefix("C:\\*.TXT"), "C:\\");
  EXPECT_EQ(directoryPrefix("C:*.TXT"), "C:");
  EXPECT_EQ(directoryPrefix("*.TXT"), "");
}

// Sets up a DOCS directory where some entries match "*.TXT" but must not be searched, and runs the
// whole program on it. The order and naming of the files are read from the report's file headers.
class WildcardRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = &installScriptedMachine(0);  // plain lines: the whole report in order
    drive.write("DOCS/B.TXT", "beta main");
    drive.write("DOCS/A.TXT", "alpha");
    drive.write("DOCS/C.DOC", "gamma main");
    drive.write("DOCS/.HIDDEN.TXT", "hidden main");
    drive.write("DOCS/SYS.TXT", "system main");
    // 24h is archive (20h) with system (04h). The route asks for hidden files only, so this one is
    // passed over although its text matches.
    drive.setDosAttributes("DOCS/SYS.TXT", "0x24");
    drive.makeDirectory("DOCS/SUB.TXT");
    // Opening a pipe to read waits for a writer, so a route that took it for a file would hang
    // here.
    mkfifo(drive.host("DOCS/PIPE.TXT").c_str(), 0644);
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(WildcardRoute, searchesMatchingFilesAndHiddenOnesInDirectoryOrder) {
  EXPECT_EQ(runTxtfind({"C:\\DOCS\\*.TXT", "\"main\""}), 0);
  // The directory search's order, whatever order the host keeps.
  EXPECT_EQ(fileHeaders(machine->output),
            (std::vector<std::string>{"C:\\DOCS\\.HIDDEN.TXT", "C:\\DOCS\\A.TXT", "C:\\DOCS\\B.TXT"}));
}

TEST_F(WildcardRoute, aLowerCasePlaceIsFoldedOnlyForTheHeader) {
  EXPECT_EQ(runTxtfind({"c:\\docs\\?.txt", "\"alpha\""}), 0);
  EXPECT_EQ(fileHeaders(machine->output), (std::vector<std::string>{"C:\\DOCS\\A.TXT", "C:\\DOCS\\B.TXT"}));
}

TEST_F(WildcardRoute, aDriveFollowedByTheNameSearchesThatDrivesCurrentDirectory) {
  drive.remap("", drive.host("DOCS"));
  EXPECT_EQ(runTxtfind({"C:*.DOC", "\"gamma\""}), 0);
  // The prefix "C:" and the name "C.DOC" joined.
  EXPECT_EQ(fileHeaders(machine->output), std::vector<std::string>{"C:C.DOC"});
}

TEST_F(WildcardRoute, noMatchingFileIsReportedByTheCommandLineCheck) {
  // searchWildcardPlace itself returns in silence when nothing matches, so this message and the
  // status come from before it.
  EXPECT_EQ(runTxtfind({"C:\\DOCS\\*.XYZ", "\"main\""}), 2);
  EXPECT_EQ(machine->output,
            std::vector<std::string>{"C:\\DOCS\\*.XYZ DOES NOT EXIST OR IS NOT A FILE"});
}

TEST_F(WildcardRoute, theCurrentDirectoryReturnsToTheStartDirectory) {
  TempDrive other;
  other.write("X.TXT", "main");
  drive.remap("D=" + other.root(), drive.host("DOCS"));
  // Drive D is made current first, so that C:\DOCS afterwards shows a real return and not a
  // directory that was never left.
  changeDirectory("D:\\");
  EXPECT_EQ(runTxtfind({"D:\\*.TXT", "\"main\""}), 0);
  EXPECT_EQ(currentDirectory(), "C:\\DOCS");
}

TEST_F(WildcardRoute, endsWithTheStatusRowBlankAndStatusByWhatWasFound) {
  // Replaces the plain-line machine of SetUp, since the status row is read from a screen.
  machine = &installScriptedMachine();
  EXPECT_EQ(runTxtfind({"C:\\DOCS\\*.TXT", "\"nowhere\""}), 1);
  EXPECT_EQ(screenLine(25), "");
}

TEST_F(WildcardRoute, searchingTheCopyFileItselfComesToAnEnd) {
  std::string lines;
  for (int i = 0; i < 6000; ++i) lines += "main main main main main main main main main main main\r\n";
  drive.write("DOCS/OUT.TXT", lines);
  const size_t before = drive.read("DOCS/OUT.TXT").size();
  // OUT.TXT matches the place and also receives the copied report, so the search adds to a file
  // that it reads.
  EXPECT_EQ(runTxtfind({"C:\\DOCS\\*.TXT", "\"main\"", "/C:\\DOCS\\OUT.TXT"}), 0);
  const size_t after = drive.read("DOCS/OUT.TXT").size();
  EXPECT_GT(after, before);
  // The upper bound shows that the added lines are not found and copied over and over.
  EXPECT_LT(after, before * 3);
}
