// The search-list route and the subdirectory search run whole by txtfind:
// which files in which order, the missing entries on the screen and in the
// copy file, how the list's lines end, and the temporary lists at each end.
#include "targets/list_route.h"

#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "cli/txtfind_run.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

// Each test runs txtfind whole through runTxtfind, on a scripted machine and a temporary drive,
// and then checks the exit status, the screen lines, the copy file or the lists left in the root
// of drive C. The ListRoute fixture lays out the common files, and SubdirectorySearch adds two
// directories below them. A further run inside a test needs a newly installed machine first, so
// that its output starts empty. Where only the order of files matters, reported() cuts the output
// down to the names.
const std::string rule(50, '\xC4');

// The file names that the headers name, and the missing entries, in order.
std::vector<std::string> reported(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can match only at the start of the line, so a report
    // line that merely contains "FILE: " is not taken for a header. The 6 is the length of that
    // prefix.
    if (line.rfind("FILE: ", 0) == 0) out.push_back(line.substr(6));
    size_t missing = line.find(" DOES NOT EXIST");
    if (missing != std::string::npos) out.push_back("missing " + line.substr(0, missing));
  }
  return out;
}

class ListRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = &installScriptedMachine(0);  // plain lines: the whole report in order
    drive.write("A.TXT", "main in a");
    drive.write("DOCS/B.TXT", "main in b");
    drive.write("DOCS/C.TXT", "nothing");
    drive.write("DOCS/.HID.TXT", "main hidden");
  }
  int run(const std::vector<std::string>& arguments) { return runTxtfind(arguments); }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(ListRoute, searchesEveryEntryInItsOrderAndReportsTheMissingOnes) {
  // The list mixes an empty line, which gives no entry, a lower-case name, which is reported in
  // capitals, and a drive and a directory that do not exist. Those two are reported as missing
  // entries and do not end the run with a path error.
  drive.write("L.LST",
              "C:\\A.TXT\r\n\r\nc:\\docs\\none.txt\r\nQ:\\GONE.TXT\r\nC:\\NODIR\\X.TXT\r\n"
              "C:\\DOCS\\*.TXT\r\nC:\\DOCS\\.HID.TXT\r\n");
  EXPECT_EQ(run({"-C:\\L.LST", "\"main\"", "/C:\\OUT.TXT"}), 0);
  // The dot file is found through *.TXT, yet it is reported missing when an entry names it
  // outright. C.TXT gets its header although nothing in it matches.
  EXPECT_EQ(reported(machine->output),
            (std::vector<std::string>{"C:\\A.TXT", "missing C:\\DOCS\\NONE.TXT", "missing Q:\\GONE.TXT",
                                      "missing C:\\NODIR\\X.TXT", "C:\\DOCS\\.HID.TXT", "C:\\DOCS\\B.TXT",
                                      "C:\\DOCS\\C.TXT", "missing C:\\DOCS\\.HID.TXT"}));
  // The missing entry in the report stream and in the copy file, each line once.
  std::string copy = drive.read("OUT.TXT");
  EXPECT_NE(copy.find("--  main in a\r\n" + rule + "\r\nC:\\DOCS\\NONE.TXT DOES NOT EXIST OR IS NOT A FILE\r\n" +
                      rule + "\r\nQ:\\GONE.TXT DOES NOT EXIST OR IS NOT A FILE\r\n"),
            std::string::npos);
  // The copy file holds the rule as raw 0xC4 bytes and the screen lines are UTF-8, so the rule is
  // converted for this comparison only.
  EXPECT_EQ(machine->output[5], glyphsToUtf8(rule));
  EXPECT_EQ(machine->output[6], "C:\\DOCS\\NONE.TXT DOES NOT EXIST OR IS NOT A FILE");
}

TEST_F(ListRoute, takesCrCrLfLfAndAnUnendedLastLineAndStopsAtCtrlZ) {
  struct Case {
    // In the Ctrl-Z case the literal is split after \x1A, because the "C" that follows is a
    // hexadecimal digit and would become part of the escape.
    std::string list;
    std::vector<std::string> files;
  } cases[] = {
      {"C:\\A.TXT\rC:\\DOCS\\B.TXT", {"C:\\A.TXT", "C:\\DOCS\\B.TXT"}},
      {"C:\\A.TXT\nC:\\DOCS\\B.TXT\n", {"C:\\A.TXT", "C:\\DOCS\\B.TXT"}},
      {"C:\\A.TXT\r\nC:\\DOCS\\B.TXT\r\n\r\n", {"C:\\A.TXT", "C:\\DOCS\\B.TXT"}},
      {"C:\\A.TXT\r\n\x1A" "C:\\DOCS\\B.TXT\r\n", {"C:\\A.TXT"}},
      {"", {}},
      {"\r\n\r\n", {}},
  };
  for (const Case& c : cases) {
    drive.write("L.LST", c.list);
    machine = &installScriptedMachine(0);
    // Both files that the lists name hold a match, so one entry is enough for status 0. A list
    // without entries searches nothing and ends with 1, not found, and not with 2.
    EXPECT_EQ(run({"-C:\\L.LST", "\"main\""}), c.files.empty() ? 1 : 0);
    EXPECT_EQ(reported(machine->output), c.files) << c.list;
  }
}

TEST_F(ListRoute, aMissingListIsNamedWhenTheScreenIsOn) {
  EXPECT_EQ(run({"-C:\\NOLIST.LST", "\"main\""}), 2);
  EXPECT_EQ(machine->output,
            std::vector<std::string>{"C:\\NOLIST.LST DOES NOT EXIST OR IS NOT A FILE - PLEASE CHECK"});
  // A missing directory or drive gives the same line as a missing list, not the path error's
  // message. Adding 1 to the name skips the "-", which is not part of the reported name.
  for (const char* name : {"-C:\\NODIR\\L.LST", "-Q:\\L.LST"}) {
    machine = &installScriptedMachine(0);
    EXPECT_EQ(run({name, "\"main\""}), 2);
    EXPECT_EQ(machine->output, std::vector<std::string>{std::string(name + 1) +
                                                        " DOES NOT EXIST OR IS NOT A FILE - PLEASE CHECK"});
  }
  machine = &installScriptedMachine(0);
  // With the screen off the message is dropped, so the status 2 alone tells that the list was
  // missing.
  EXPECT_EQ(run({"-C:\\NOLIST.LST", "\"main\"", "//C:\\OUT.TXT"}), 2);
  EXPECT_EQ(machine->output, std::vector<std::string>{});
}

TEST_F(ListRoute, withTheScreenOffAMissingEntryIsPassedOverSilently) {
  drive.write("L.LST", "C:\\NONE.TXT\r\nC:\\A.TXT\r\n");
  EXPECT_EQ(run({"-C:\\L.LST", "\"main\"", "//C:\\OUT.TXT"}), 0);
  std::string copy = drive.read("OUT.TXT");
  EXPECT_EQ(copy.find("NONE"), std::string::npos);
  EXPECT_NE(copy.find("FILE: C:\\A.TXT\r\n"), std::string::npos);
}

class SubdirectorySearch : public ListRoute {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it installs the machine and writes the files directly in
    // DOCS that the expected orders include.
    ListRoute::SetUp();
    drive.write("DOCS/A1/D.TXT", "main in d");
    drive.write("DOCS/A/E.TXT", "main in e");
  }
  int tempListsLeft() {
    // Each list has its own bit, so one number tells which are left: 2 is the tree list alone, 7
    // would be all three.
    return drive.exists("DRCT$$$$.DAT") + drive.exists("DRCT$$$2.DAT") * 2 + drive.exists("DRCT$$$3.DAT") * 4;
  }
};

TEST_F(SubdirectorySearch, searchesTheTreeListInItsOrderAndRemovesIt) {
  EXPECT_EQ(run({"C:\\DOCS\\*.TXT", "\"main\"", "-r"}), 0);
  EXPECT_EQ(machine->output[0], "READING DISK...ONE MOMENT PLEASE");
  // A1 comes before A here, which a plain comparison of the two names would turn round.
  EXPECT_EQ(reported(machine->output),
            (std::vector<std::string>{"C:\\DOCS\\.HID.TXT", "C:\\DOCS\\B.TXT", "C:\\DOCS\\C.TXT",
                                      "C:\\DOCS\\A1\\D.TXT", "C:\\DOCS\\A\\E.TXT"}));
  EXPECT_EQ(tempListsLeft(), 0);
  // Two "/" keep the notice off the screen.
  machine = &installScriptedMachine(0);
  EXPECT_EQ(run({"C:\\DOCS\\*.TXT", "\"main\"", "-r", "//C:\\OUT.TXT"}), 0);
  EXPECT_EQ(machine->output, std::vector<std::string>{});
}

TEST_F(SubdirectorySearch, eachEndLeavesTheTemporaryListsAsItShould) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int withScreen;
    std::function<void(ScriptedBackend&)> script;
    // 130 and 143 are 128 plus the signal numbers of INT and TERM. A status above 128 makes the
    // shutdown remove all three lists.
    int status;
    int left;  // 1 level list, 2 tree list, 4 next-level list
  } cases[] = {
      {"a starting directory that does not exist", {"C:\\NODIR\\*.TXT", "\"main\"", "-r"}, 0, nullptr, 2, 0},
      {"no quotation mark", {"C:\\DOCS\\*.TXT", "main", "-r"}, 0, nullptr, 2, 0},
      {"only one quotation mark", {"C:\\DOCS\\*.TXT", "\"main", "-r"}, 0, nullptr, 2, 2},
      {"ESC while a file is read", {"C:\\DOCS\\*.TXT", "\"main\"", "-r"}, 1,
       [](ScriptedBackend& m) { m.pressKey("\x1B", 3); }, 0, 0},
      {"ESC at the page pause", {"C:\\DOCS\\*.TXT", "\"main\"", "-r", "-p"}, 1,
       [](ScriptedBackend& m) { m.pressKey("\x1B", 1000000); }, 0, 2},
      {"ESC at the text-match pause", {"C:\\DOCS\\*.TXT", "\"main\"", "-r", "-tp"}, 1,
       [](ScriptedBackend& m) { m.pressKey("\x1B", 1000000); }, 0, 2},
      {"Ctrl-C during the search", {"C:\\DOCS\\*.TXT", "\"main\"", "-r"}, 1,
       [](ScriptedBackend& m) { m.requestEnd(130, 2); }, 130, 0},
      {"TERM during the walk", {"C:\\DOCS\\*.TXT", "\"main\"", "-r"}, 1,
       [](ScriptedBackend& m) { m.requestEnd(143); }, 143, 0},
  };
  std::string lines;
  // Thirty matching lines are more than the 23 that fit before a page pause, so the -p case
  // reaches its pause inside this file.
  for (int i = 0; i < 30; ++i) lines += "a main line\r\n";
  drive.write("DOCS/A1/D.TXT", lines);
  for (const Case& c : cases) {
    machine = &installScriptedMachine(c.withScreen);
    // An empty function tests false, so the cases with nullptr run without a key or a signal.
    if (c.script) c.script(*machine);
    EXPECT_EQ(run(c.arguments), c.status) << c.what;
    EXPECT_EQ(tempListsLeft(), c.left) << c.what;
    drive.write("DRCT$$$2.DAT", "");
    // Some cases rightly leave the tree list behind. It goes here so that the next case counts
    // only what its own run leaves.
    unlink(drive.host("DRCT$$$2.DAT").c_str());
  }
}

TEST_F(SubdirectorySearch, thePagePauseCountsLinesAcrossFiles) {
  std::string lines;
  // Each repeat is 11 + 2 + 57 = 70 characters, and the dots have no line end of their own. The
  // expected report line shows the match, two spaces where the line end stood, and the dots.
  for (int i = 0; i < 8; ++i) lines += "a main line\r\n" + std::string(57, '.');
  for (const char* name : {"T/X.TXT", "T/S1/X.TXT", "T/S2/X.TXT", "T/S3/X.TXT"}) drive.write(name, lines);
  machine = &installScriptedMachine();
  machine->pressKey(" ", 1000000);  // seen only by the waits of the pauses
  machine->pressKey("\x1B", 1000000);
  EXPECT_EQ(run({"C:\\T\\*.TXT", "\"main\"", "-r", "-p"}), 0);
  // Files of 4 header lines and 8 report lines: a pause after 23 lines,
  // the 7th report line of the second file, and 23 lines later the next.
  ASSERT_EQ(machine->screensAtKeyWaits.size(), 2u);
  std::string row25;
  // Row 25 starts at cell 24 * 80, and columns 19 to 43 are the 25 characters of the prompt.
  for (int c = 19; c <= 43; ++c) row25 += char(machine->screensAtKeyWaits[0].cells[24 * 80 + c - 1].character);
  EXPECT_EQ(row25, "Press any key to continue");
  // The page after the first pause starts with the eighth report line of S1, so the header of S2
  // follows directly below it.
  EXPECT_EQ(screenLine(1), "--  a main line  " + std::string(57, '.'));
  EXPECT_EQ(screenLine(2), glyphsToUtf8(rule));
  EXPECT_EQ(screenLine(3), "FILE: C:\\T\\S2\\X.TXT");
}

}  // namespace
