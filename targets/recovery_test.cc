// txtfind's error recovery: what each error number shows and leaves on disk.
#include "targets/recovery.h"

#include <gtest/gtest.h>

#include "settings/run_settings.h"
#include "targets/temp_lists.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

// Runs the recovery on `number`: the exit status, or -1 when it passed over.
int recover(int number) {
  try {
    // The detail is empty, so a host failure writes nothing on standard error. Ending the program
    // arrives here as a ProgramEnd exception, while a plain return means the error was passed
    // over.
    recoverFromError(RunTimeError{number, ""});
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

}  // namespace

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = &installScriptedMachine();
    drive.write("DRCT$$$$.DAT", "level");
    drive.write("DRCT$$$2.DAT", "tree");
    drive.write("DRCT$$$3.DAT", "next");
  }
  int tempFilesLeft() {
    // One bit for each list: 7 means that all three are still there, 4 that only the next-level
    // list is.
    return drive.exists("DRCT$$$$.DAT") + drive.exists("DRCT$$$2.DAT") * 2 +
           drive.exists("DRCT$$$3.DAT") * 4;
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(Recovery, decidesByTheErrorNumber) {
  struct Case {
    // Ignoring path errors has no effect during a subdirectory search: 76 with both set is still
    // reported, and the level and tree lists go, leaving 4. Error 7 removes all three, but only in
    // that mode.
    int number, ignorePathErrors, subdirMode;
    int status;
    std::vector<std::string> output;
    int tempFilesLeft;
  } cases[] = {
      {76, 0, 0, 2, {"PATH NOT FOUND - PLEASE CHECK"}, 7},
      {71, 0, 0, 2, {"PATH NOT FOUND - PLEASE CHECK"}, 7},
      {76, 1, 0, -1, {}, 7},
      {71, 1, 0, -1, {}, 7},
      {76, 1, 1, 2, {"PATH NOT FOUND - PLEASE CHECK"}, 4},
      {76, 0, 1, 2, {"PATH NOT FOUND - PLEASE CHECK"}, 4},
      {53, 0, 1, -1, {}, 7},
      {7, 0, 0, 2, {"NOT ENOUGH MEMORY TO RUN"}, 7},
      {7, 0, 1, 2, {"NOT ENOUGH MEMORY TO RUN"}, 0},
      {5, 0, 1, 2, {}, 7},
      {61, 0, 0, 2, {}, 7},
  };
  for (const Case& c : cases) {
    // An earlier case may have deleted lists, so each case gets all three again and a machine with
    // no output.
    SetUp();
    settings.target.ignorePathErrors = c.ignorePathErrors;
    settings.target.route = c.subdirMode ? Route::subdirectories : Route::oneFile;
    EXPECT_EQ(recover(c.number), c.status) << c.number;
    EXPECT_EQ(machine->output, c.output) << c.number;
    EXPECT_EQ(tempFilesLeft(), c.tempFilesLeft) << c.number << " " << c.subdirMode;
  }
}

TEST_F(Recovery, aHostFailureIsNamedOnStandardError) {
  try {
    // With a detail given, the failure is named after the program's name.
    recoverFromError(RunTimeError{75, "C:\\X.TXT: Permission denied"});
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(machine->errors, std::vector<std::string>{"txtfind: C:\\X.TXT: Permission denied"});
}

TEST_F(Recovery, cleaningUpLeavesTheNextLevelListAndToleratesMissingFiles) {
  cleanUpTempFiles();
  EXPECT_EQ(tempFilesLeft(), 4);
  // The second call finds both of its lists already gone and must not raise an error.
  cleanUpTempFiles();
  EXPECT_EQ(tempFilesLeft(), 4);
}
