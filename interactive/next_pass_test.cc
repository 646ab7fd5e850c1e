// txtfindp's next pass is as sound as its first: a failed directory walk
// leaves nothing open or behind and says so, the temporary lists are held
// only while a pass uses them, and a list another run wrote is never
// searched as this run's.
#include "interactive/txtfindp_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

std::string rowOf(const VideoMemory& screen, int row) {
  std::string text;
  for (int c = 1; c <= screenColumns; ++c) text += char(screen.cells[(row - 1) * screenColumns + c - 1].character);
  return text;
}

class NextPass : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = &installScriptedMachine();
    drive.write("NOTES/A.TXT", "the main street\r\n");
    drive.write("NOTES/SUB/B.TXT", "main below\r\n");
    drive.write("LIC/MPL.TXT", "main licence\r\n");
  }
  ~NextPass() override {
    if (otherLock >= 0) close(otherLock);
  }
  void answer(const std::vector<std::string>& answers) { typeAnswers(*machine, answers); }
  void press(const std::string& key) { machine->pressKey(key, 1000000); }
  int run() { return runTxtfindpScript(); }
  // Row 21 of the screen at each wait of 4 seconds: the messages shown.
  std::vector<std::string> messages() {
    std::vector<std::string> shown;
    for (size_t i = 0; i < machine->waits.size(); ++i)
      if (machine->waits[i] == 73) {
        // Inside the inner frame, from column 25 to column 73.
        std::string text = rowOf(machine->screensAtWaits[i], 21).substr(24, 49);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        shown.push_back(text);
      }
    return shown;
  }
  // The files named by headers on the screen at each "Search another? (Y/N)".
  std::vector<std::string> searched() {
    std::vector<std::string> names;
    for (const VideoMemory& s : machine->screensAtKeyWaits)
      if (rowOf(s, 25).substr(28, 21) == "Search another? (Y/N)")
        for (const std::string& name : fileHeaders(s)) names.push_back(name);
    return names;
  }
  // Another run's lock on the lists, taken as flock locks are: by an open
  // of the file of its own.
  int lockAsAnotherRun() {
    otherLock = open(drive.host("DRCT$$$2.DAT").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    return otherLock >= 0 && flock(otherLock, LOCK_EX | LOCK_NB) == 0;
  }
  void releaseAsAnotherRun() {
    close(otherLock);
    otherLock = -1;
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
  int otherLock = -1;
};

TEST_F(NextPass, aFailedDirectoryWalkLeavesNothingOpenOrBehindAndSaysSo) {
  struct Case {
    const char* what;
    const char* link;
  } cases[] = {
      {"a link at the next-level list", "DRCT$$$3.DAT"},
      {"a link at the tree list", "DRCT$$$2.DAT"},
  };
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    drive.write("TARGET.DAT", "not a list");
    unlink(drive.host(c.link).c_str());
    ASSERT_EQ(symlink(drive.host("TARGET.DAT").c_str(), drive.host(c.link).c_str()), 0);
    answer({"main", "n", "C:\\NOTES\\*.TXT /r"});
    answer({"main", "n", "C:\\NOTES\\A.TXT", "C:\\OUT.TXT"});
    press("n");
    EXPECT_EQ(run(), 0) << c.what;
    EXPECT_EQ(messages(), std::vector<std::string>{"CANNOT BUILD THE DIRECTORY LIST - PLEASE CHECK"}) << c.what;
    EXPECT_EQ(machine->tones.size(), 3u) << c.what;
    // The next pass opened its copy file as file 1 and searched.
    EXPECT_NE(drive.read("OUT.TXT").find("FILE: C:\\NOTES\\A.TXT"), std::string::npos) << c.what;
    EXPECT_FALSE(drive.exists("DRCT$$$$.DAT")) << c.what;
    EXPECT_EQ(drive.read("TARGET.DAT"), "not a list") << c.what;
    ASSERT_EQ(machine->errors.size(), 1u) << c.what;
    EXPECT_NE(machine->errors[0].find(std::string("C:\\") + c.link), std::string::npos) << machine->errors[0];
    unlink(drive.host(c.link).c_str());
    unlink(drive.host("OUT.TXT").c_str());
  }
}

TEST_F(NextPass, aListWhoseDirectoryHasGoneIsAPathNotFoundAndOneTheHostRefusesIsNamed) {
  const std::vector<std::string> answers{"main", "n", "-C:\\LD\\L.LST", ""};
  struct Case {
    const char* what;
    std::function<void(TempDrive&)> strike;
    std::vector<std::string> messages;
    std::string line;  // row 2 of the report area, then "Search another? (Y/N)"
  } cases[] = {
      {"its directory removed", [](TempDrive& d) {
         unlink(d.host("LD/L.LST").c_str());
         rmdir(d.host("LD").c_str());
       }, {"PATH NOT FOUND - PLEASE CHECK"}, ""},
      {"made a directory", [](TempDrive& d) {
         unlink(d.host("LD/L.LST").c_str());
         d.makeDirectory("LD/L.LST");
       }, {}, "C:\\LD\\L.LST CANNOT BE READ (IS A DIRECTORY)"},
  };
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    rmdir(drive.host("LD/L.LST").c_str());
    drive.write("LD/L.LST", "C:\\NOTES\\A.TXT\r\n");
    answer(answers);
    // Between the check of the place and the search.
    machine->runAfterKeys(keysOf(answers), [&] { c.strike(drive); });
    if (!c.line.empty()) press("n");
    EXPECT_EQ(run(), c.line.empty() ? -1 : 1) << c.what;
    EXPECT_EQ(messages(), c.messages) << c.what;
    if (!c.line.empty()) {
      const VideoMemory& s = machine->screensAtKeyWaits.back();
      EXPECT_EQ(rowOf(s, 25).substr(28, 21), "Search another? (Y/N)") << c.what;
      EXPECT_EQ(rowOf(s, 2).substr(0, c.line.size()), c.line) << c.what;
    }
  }
}

TEST_F(NextPass, theListsAreHeldOnlyWhileAPassUsesThemAndAnotherRunsListIsNeverSearchedAsOurs) {
  // Another run holds them: said on the screen, and the dialogue starts afresh.
  ASSERT_TRUE(lockAsAnotherRun());
  answer({"main", "n", "C:\\NOTES\\*.TXT /r"});
  machine->runAfterKeys(keysOf({"main", "n", "C:\\NOTES\\*.TXT /r"}) + 1, [&] { releaseAsAnotherRun(); });
  answer({"main", "n", "C:\\NOTES\\*.TXT /r", ""});
  int lockedWhileResting = 0;
  press("y");
  // Resting at the title screen, the run keeps nobody from the lists; the
  // other run writes its own list there meanwhile.
  machine->runAfterKeys(keysOf({"main", "n", "C:\\NOTES\\*.TXT /r", ""}) * 2 - 1 + 2, [&] {
    lockedWhileResting = lockAsAnotherRun();
    int fd = open(drive.host("DRCT$$$2.DAT").c_str(), O_WRONLY | O_TRUNC);
    const std::string list = "\r\nC:\\LIC\\*.TXT\r\n";
    ASSERT_EQ(write(fd, list.data(), list.size()), ssize_t(list.size()));
    struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    futimens(fd, hourAgo);
    close(fd);
    releaseAsAnotherRun();
  });
  answer({"main", "n", "C:\\NOTES\\*.TXT /r", ""});
  press("n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"ANOTHER SEARCH IS USING DRIVE C - TRY LATER"});
  EXPECT_TRUE(lockedWhileResting);
  // The same place again: the list is not the one this run wrote, so it is
  // built again, and only this run's places are searched.
  int finished = 0;
  for (const VideoMemory& s : machine->screensAtKeyWaits) finished += rowOf(s, 16).substr(37, 18) == "FINISHED - PROCEED";
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(searched(), (std::vector<std::string>{"C:\\NOTES\\A.TXT", "C:\\NOTES\\SUB\\B.TXT", "C:\\NOTES\\A.TXT",
                                                  "C:\\NOTES\\SUB\\B.TXT"}));
  EXPECT_FALSE(drive.exists("DRCT$$$2.DAT"));
}

}  // namespace
