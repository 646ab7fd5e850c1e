// A named file that cannot be opened: passed over only when a listing found
// it and it has gone since; otherwise named, by each program in its way.
#include "targets/file_search.h"

#include <gtest/gtest.h>

#include "disk/files.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

// Each case runs searchNamedFile once on a path that cannot be opened and gathers what the user
// would notice: the exit status, the lines on standard error and the first two screen rows.
// searchFailing builds the machine and settings for the run, and the table then compares the
// outcome for both programs, with the path checked beforehand or not.
struct Outcome {
  int status = -1;  // -1: the route went on
  std::vector<std::string> errors;
  std::vector<std::string> screen;  // rows 1 and 2
};

Outcome searchFailing(int interactive, const std::string& path, int checked) {
  Outcome out;
  ScriptedBackend& machine = installScriptedMachine();
  settings.interactive = interactive;
  settings.options.searchText = "X";
  settings.options.copyFileOpen = 1;
  // The copy file is really open during the search, so a report line wrongly sent there would turn
  // up in OUT.TXT.
  openForAppending(copyFile, "C:\\OUT.TXT");
  clearScreen();
  try {
    searchNamedFile(path, checked);
  } catch (const ProgramEnd& end) {
    out.status = end.status;
  }
  // Closed before the caller reads OUT.TXT back from the drive.
  closeAllFiles();
  out.errors = machine.errors;
  out.screen = {screenLine(1), screenLine(2)};
  return out;
}

}  // namespace

TEST(searchNamedFile, namesAFileThatACheckAcceptedAndThatCannotBeOpened) {
  TempDrive drive;
  // A directory under a file's name is there but refuses to open, so it is reported even
  // unchecked; GONE.TXT unchecked leaves passOverFailedOpen at its first test, with nothing said.
  drive.makeDirectory("REFUSED.TXT");
  const std::string rule = "──────────────────────────────────────────────────";
  struct Case {
    int interactive;
    const char* path;
    int checked;
    Outcome expected;
  } cases[] = {
      {0, "C:\\GONE.TXT", 1, {2, {"txtfind: C:\\GONE.TXT: No such file or directory"}, {"", ""}}},
      {0, "C:\\GONE.TXT", 0, {-1, {}, {"", ""}}},
      {0, "C:\\REFUSED.TXT", 1, {2, {"txtfind: C:\\REFUSED.TXT: Is a directory"}, {"", ""}}},
      {0, "C:\\REFUSED.TXT", 0, {2, {"txtfind: C:\\REFUSED.TXT: Is a directory"}, {"", ""}}},
      {1, "C:\\gone.txt", 1,
       {-1, {"txtfindp: C:\\gone.txt: No such file or directory"},
        {rule, "C:\\GONE.TXT CANNOT BE READ (NO SUCH FILE OR DIRECTORY)"}}},
      {1, "C:\\GONE.TXT", 0, {-1, {}, {"", ""}}},
      {1, "C:\\REFUSED.TXT", 0,
       {-1, {"txtfindp: C:\\REFUSED.TXT: Is a directory"}, {rule, "C:\\REFUSED.TXT CANNOT BE READ (IS A DIRECTORY)"}}},
  };
  for (const Case& c : cases) {
    Outcome got = searchFailing(c.interactive, c.path, c.checked);
    const std::string what = std::string(c.interactive ? "txtfindp " : "txtfind ") + c.path + (c.checked ? " checked" : "");
    EXPECT_EQ(got.status, c.expected.status) << what;
    EXPECT_EQ(got.errors, c.expected.errors) << what;
    EXPECT_EQ(got.screen, c.expected.screen) << what;
    // The line is no record of the search.
    EXPECT_EQ(drive.read("OUT.TXT"), "") << what;
  }
}
