// No place, list entry, copy-file name or tree walk reaches a host path
// outside its drive: ".." stops at the drive's root, repeated separators
// are one, and a drive letter inside a path is only a name.
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/txtfind_run.h"
#include "interactive/txtfindp_run.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

class Containment : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drive D: is a directory inside drive C:'s; what C: holds beside it is
    // outside D:.
    drive.write("OUTSIDE.TXT", "a secret main street\r\n");
    drive.write("INNER/A.TXT", "nothing here\r\n");
    drive.write("INNER/SUB/B.TXT", "nothing either\r\n");
    drive.remap("D=" + drive.host("INNER"));
    machine = &installScriptedMachine(0);
  }
  bool reported(const std::string& text) const {
    for (const std::string& line : machine->output)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(Containment, aPlaceNeverClimbsAboveItsDrive) {
  for (const std::string place : {"D:\\..\\OUTSIDE.TXT", "D:\\..\\..\\..\\OUTSIDE.TXT", "D:\\\\\\..\\\\..\\OUTSIDE.TXT",
                                  "D:\\SUB\\..\\..\\OUTSIDE.TXT", "D:..\\OUTSIDE.TXT", "D:\\C:\\..\\..\\OUTSIDE.TXT",
                                  "D:\\..\\*.TXT", "D:\\SUB\\..\\..\\OUT*.TXT"}) {
    machine = &installScriptedMachine(0);
    runTxtfind({place, "\"secret\""});
    EXPECT_FALSE(reported("secret")) << place;
  }
}

TEST_F(Containment, noListEntryNorTreeWalkLeavesTheDrive) {
  drive.write("INNER/L.LST", "D:\\..\\OUTSIDE.TXT\r\nD:\\\\..\\\\..\\OUTSIDE.TXT\r\nD:\\SUB\\..\\..\\*.TXT\r\n"
                             "D:\\C:\\..\\..\\OUTSIDE.TXT\r\nD:..\\..\\OUTSIDE.TXT\r\n");
  EXPECT_EQ(runTxtfind({"-D:\\L.LST", "\"secret\""}), 1);
  EXPECT_FALSE(reported("secret"));
  machine = &installScriptedMachine(0);
  EXPECT_EQ(runTxtfind({"D:\\..\\..\\*.TXT", "\"secret\"", "-r"}), 1);
  EXPECT_FALSE(reported("secret"));
  // The walk reports places as they were typed; what matters is that it goes
  // on below D:'s root.
  EXPECT_TRUE(reported("SUB\\B.TXT"));
}

TEST_F(Containment, aCopyFileNamedAboveItsDriveIsWrittenAtTheDrivesRoot) {
  for (const std::string name : {"/D:\\..\\ESCAPE.TXT", "/D:\\\\..\\\\..\\\\ESCAPE.TXT", "/D:\\SUB\\..\\..\\ESCAPE.TXT"}) {
    machine = &installScriptedMachine(0);
    EXPECT_EQ(runTxtfind({"D:\\A.TXT", "\"nothing\"", name}), 0) << name;
    EXPECT_FALSE(drive.exists("ESCAPE.TXT")) << name;
    EXPECT_TRUE(drive.exists("INNER/ESCAPE.TXT")) << name;
    unlink(drive.host("INNER/ESCAPE.TXT").c_str());
  }
}

TEST_F(Containment, txtfindpsAnswersStayInsideTheirDrive) {
  // Each answer typed, then "n" to "Search another? (Y/N)"; whether any
  // screen the program waited on showed OUTSIDE.TXT's line.
  auto showsTheSecret = [&](const std::vector<std::string>& answers) {
    machine = &installScriptedMachine();
    for (const std::string& a : answers) {
      for (char c : a) machine->pressKey(std::string(1, c), 1000000);
      machine->pressKey("\r", 1000000);
    }
    machine->pressKey("n", 1000000);
    try {
      runTxtfindp();
    } catch (const ScriptExhausted&) {
    }
    for (const VideoMemory& screen : machine->screensAtKeyWaits) {
      std::string text;
      for (const Cell& cell : screen.cells) text += char(cell.character);
      if (text.find("a secret main") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(showsTheSecret({"secret", "n", "C:\\OUTSIDE.TXT", ""})) << "C: holds it";
  for (const std::string place : {"D:\\..\\OUTSIDE.TXT", "D:\\SUB\\..\\..\\*.TXT", "D:\\..\\..\\*.TXT /r"})
    EXPECT_FALSE(showsTheSecret({"secret", "n", place, ""})) << place;
  showsTheSecret({"nothing", "n", "D:\\A.TXT", "D:\\..\\..\\ESCAPE.TXT"});
  EXPECT_FALSE(drive.exists("ESCAPE.TXT"));
  EXPECT_TRUE(drive.exists("INNER/ESCAPE.TXT"));
}

}  // namespace
