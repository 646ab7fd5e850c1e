// txtfind run whole, in-process: the checks of the command line with their
// messages, the routes, the screen and the copy file, the exit status.
#include "cli/txtfind_run.h"

#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "base/charset.h"
#include "cli/usage.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

// Runs the command in-process through runTxtfind against a scripted machine and a temporary drive,
// then compares the exit status, the console lines, the screen cells and the files with what is
// expected. A run that takes over the screen is checked by row and cell, and one that does not by
// the lines in `output` and `errors`. SetUp gives a test its first machine. A test with several
// cases installs another for each case, so nothing from one case is counted in the next, while the
// drive and its files last for the whole test.
class Txtfind : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = &installScriptedMachine();
    // The text stands twice in this file in different case, and its CR LF pairs show as two blanks
    // each in a report. B.TXT has no line end, and none of the words sought in it.
    drive.write("NOTES/A.TXT", "We live on Main Street, the main street of town.\r\nBye.\r\n");
    drive.write("NOTES/B.TXT", "nothing to see");
  }
  int run(const std::vector<std::string>& arguments) { return runTxtfind(arguments); }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

// Each case gives the whole expected output, so an extra line fails as well as a wrong one. The
// two cases with no output, an unclosed quotation mark and `C:*.TXT` with -r, are refusals too:
// they end with status 2, and their kind of reason goes to standard error.
TEST_F(Txtfind, refusesBadCommandLinesWithTheirMessagesInOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> output;
  } cases[] = {
      {{"notes\\a.txt", "\"x\""}, {"YOU MUST HAVE A COMPLETE FILE (PATH) NAME: C:\\.."}},
      {{"notes\\missing.txt"}, {"YOU MUST HAVE A COMPLETE FILE (PATH) NAME: C:\\.."}},
      {{"c:\\notes\\x.txt", "\"x\""}, {"C:\\NOTES\\X.TXT DOES NOT EXIST OR IS NOT A FILE"}},
      {{"C:\\NOTES", "\"x\""}, {"C:\\NOTES DOES NOT EXIST OR IS NOT A FILE"}},
      {{"C:\\NOTES\\", "\"x\""}, {"C:\\NOTES\\ DOES NOT EXIST OR IS NOT A FILE"}},
      {{"C:", "\"x\""}, {"C: DOES NOT EXIST OR IS NOT A FILE"}},
      {{"C:\\NODIR\\A.TXT", "\"x\""}, {"PATH NOT FOUND - PLEASE CHECK"}},
      {{"Q:\\A.TXT", "\"x\""}, {"PATH NOT FOUND - PLEASE CHECK"}},
      {{"C:\\NOTES\\A.TXT", "x"},
       {"YOU MUST ENTER A TEXT PHRASE FOR THE PROGRAM TO SEARCH FOR AND/OR",
        "THE PHRASE MUST BE IN QUOTATION MARKS."}},
      {{"C:\\NOTES\\A.TXT", "\"x"}, {}},
      {{"C:\\NOTES\\*t", "-r", "\"x\""}, {"*t INVALID EXTENSION"}},
      {{"C:*.TXT", "-r", "\"x\""}, {}},
      {{"C:\\NOTES\\A.TXT", "\"x\"", "/a", "/b", "/c"}, {"TOO MANY /'S (TWO MAXIMUM)"}},
      {{"C:\\NOTES\\A.TXT", "\"x\"", "/C:\\OUT\\"}, {"PATH NOT FOUND - PLEASE CHECK"}},
      {{"C:\\NOTES\\A.TXT", "\"x\"", "/C:\\NODIR\\OUT.TXT"}, {"PATH NOT FOUND - PLEASE CHECK"}},
      {{"C:\\NODIR\\*.TXT", "-r", "\"x\""},
       {"READING DISK...ONE MOMENT PLEASE", "PATH NOT FOUND - PLEASE CHECK"}},
      // The place is checked before the text is looked at.
      {{"C:\\NOTES\\X.TXT"}, {"C:\\NOTES\\X.TXT DOES NOT EXIST OR IS NOT A FILE"}},
  };
  for (const Case& c : cases) {
    // A new machine starts with empty output, and the pointer must follow it, or the checks below
    // would read the lines of the case before.
    machine = &installScriptedMachine();
    EXPECT_EQ(run(c.arguments), 2) << c.arguments[0];
    EXPECT_EQ(machine->output, c.output) << c.arguments[0];
    EXPECT_EQ(screenLine(25), "") << c.arguments[0];
  }
}

TEST_F(Txtfind, anEmptyCommandLineShowsTheUsageBox) {
  EXPECT_EQ(run({}), 2);
  // The box, and below it the line on the character set.
  ASSERT_EQ(machine->output.size(), 24u);
  EXPECT_EQ(machine->output[23], "Set TXTFIND_CHARSET=utf-8 to search, show and record UTF-8 text (default cp437).");
  EXPECT_EQ(machine->output[0], "┌" + glyphsToUtf8(std::string(69, '\xC4')) + "┐");
  // 29 blanks, the 11 characters of the name and 29 blanks fill the 69 cells between the borders.
  EXPECT_EQ(machine->output[2], "│" + std::string(29, ' ') + "TXTFIND.EXE" +
                                    std::string(29, ' ') + "│");
  EXPECT_EQ(machine->output[5],
            "│ TXTFIND [-]FILENAME(path) [-r] \"TEXT\" [-12345] [-(t)p] [(/)/d:xx]   │");
  EXPECT_EQ(machine->output[14],
            "│ using two //'s: //d:\\xx. -(t)p pauses display every page/text match.│");
  EXPECT_EQ(machine->output[21],
            "│ EXAMPLE: TXTFIND -c:\\hold\\search.dat \"anytext\" -4 -p /c:\\data       │");
  EXPECT_EQ(machine->output[22], "└" + glyphsToUtf8(std::string(69, '\xC4')) + "┘");
  // These lines are still in code page 437, one byte for each cell, so size() is the width. In
  // `machine->output` they are UTF-8, where a border takes three bytes.
  for (const std::string& line : usageLines()) EXPECT_EQ(line.size(), 71u) << line;
  // The three longest texts end exactly in column 70.
  for (int i : {14, 15, 18}) EXPECT_NE(usageLines()[i][69], ' ') << i;
}

TEST_F(Txtfind, helpShowsTheUsageBoxAndVersionOneLineBothWithStatus0) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(machine->output.size(), 24u);
  machine = &installScriptedMachine();
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(machine->output, std::vector<std::string>{"txtfind " TXTFIND_VERSION});
  // Only as the first word: after a place, "--help" is part of the tail.
  machine = &installScriptedMachine();
  EXPECT_EQ(run({"C:\\NOTES\\A.TXT", "\"main\"", "--help"}), 0);
  // The status is 0 for a found text as it is for help, so the number of lines is what tells the
  // search from the usage box.
  EXPECT_NE(machine->output.size(), 24u);
}

TEST_F(Txtfind, theUsageBoxScrollsLikeAnyOutputFromTheBottomRow) {
  clearScreen();
  // From row 24 each of the 24 lines scrolls the rows above it by one. The box's top leaves the
  // screen, its second line ends in row 1, the line on the character set in row 23 and the cursor
  // in row 24.
  placeCursor(24, 1);
  run({});
  // The box's top has scrolled away under the line below it.
  EXPECT_EQ(screenLine(1), "│" + std::string(69, ' ') + "│");
  EXPECT_EQ(screenLine(22), "└" + glyphsToUtf8(std::string(69, '\xC4')) + "┘");
  EXPECT_EQ(screenLine(23), charsetLine());
  EXPECT_EQ(cursorRow(), 24);
}

TEST_F(Txtfind, searchesOneFileAndShowsItCellByCell) {
  EXPECT_EQ(run({"c:\\notes\\a.txt", "\"main street\""}), 0);
  // Once the screen is taken over the report goes to its cells, and no console line is written.
  EXPECT_EQ(machine->output, std::vector<std::string>{});
  EXPECT_EQ(screenLine(2), "FILE: C:\\NOTES\\A.TXT");
  EXPECT_EQ(screenLine(3), "SEARCHING FOR ** MAIN STREET **");
  EXPECT_EQ(screenLine(5), "--  We live on Main Street, the main street of town.  Bye.");
  // The mark "--  " takes columns 1 to 4, so the text starts in column 5. "We live on " is 11
  // characters, columns 5 to 15, and the first match fills 16 to 26. Six characters later the
  // second fills 33 to 43. Matches have attribute 14, like the mark, and the rest the text colour
  // 7.
  EXPECT_EQ(attributesOf(5, 1, 4), repeatedAttribute(14, 4));
  EXPECT_EQ(attributesOf(5, 5, 15), repeatedAttribute(7, 11));
  EXPECT_EQ(attributesOf(5, 16, 26), repeatedAttribute(14, 11));
  EXPECT_EQ(attributesOf(5, 27, 32), repeatedAttribute(7, 6));
  EXPECT_EQ(attributesOf(5, 33, 43), repeatedAttribute(14, 11));
  EXPECT_EQ(cursorRow(), 6);
  EXPECT_EQ(screenLine(25), "");  // the status row is blanked at the end
}

TEST_F(Txtfind, theSubdirectorySwitchIsIgnoredForAPlaceWithoutAStar) {
  EXPECT_EQ(run({"c:\\notes\\a.txt", "-r", "\"bye\""}), 0);
  EXPECT_EQ(screenLine(2), "FILE: C:\\NOTES\\A.TXT");
}

TEST_F(Txtfind, aFileWithoutTheTextEndsWithStatus1) {
  // Place and text come here in one argument, and the result is the same kind of search as with
  // two. Status 1 means that the search ran and found nothing, unlike the 2 of a refusal.
  EXPECT_EQ(run({"C:\\NOTES\\B.TXT \"zebra\""}), 1);
  EXPECT_EQ(screenLine(5), "ZEBRA --NOT FOUND");
}

TEST_F(Txtfind, blanksAtTheEndsOfTheQuotedTextArePartOfIt) {
  run({"C:\\NOTES\\A.TXT", "\" main \""});
  // One blank on each side belongs to the header and one to the text, which makes two.
  EXPECT_EQ(screenLine(3), "SEARCHING FOR **  MAIN  **");
  EXPECT_EQ(screenLine(5), "--  We live on Main Street, the main street of town.  Bye.");
  // The match is six cells wide, because the blanks in columns 15 and 20 are marked along with the
  // word.
  EXPECT_EQ(attributesOf(5, 15, 20), repeatedAttribute(14, 6));
}

// With " -4 -2" the colour is 2 and not 12, so the first option given does not decide.
TEST_F(Txtfind, theColourOptionsAreTestedInTheirOwnOrder) {
  struct Case {
    std::string options;
    int colour;
  } cases[] = {{"", 7}, {" -1", 7}, {" -2", 2}, {" -3", 9}, {" -4", 12}, {" -5", 3}, {" -4 -2", 2}};
  for (const Case& c : cases) {
    installScriptedMachine();
    run({"C:\\NOTES\\A.TXT \"town\"" + c.options});
    // Column 5 holds the first character after the mark, outside the match on "town", so it has
    // the chosen colour and not the 14 of a match.
    EXPECT_EQ(cellAt(5, 5).attribute, c.colour) << c.options;
  }
}

TEST_F(Txtfind, aCopyFileIsOnlyAppendedTo) {
  drive.write("OUT.TXT", "kept\r\n");
  EXPECT_EQ(run({"C:\\NOTES\\A.TXT", "\"bye\"", "/c:\\out.txt"}), 0);
  const std::string rule(50, '\xC4');
  // The length 9 is needed because the string holds a NUL: without it the literal would end after
  // "kept" and its line end. The rule stands in the file as code page 437 bytes, and the two
  // blanks after "Bye." are the searched file's last CR LF.
  EXPECT_EQ(drive.read("OUT.TXT"),
            std::string("kept\r\n\0\r\n", 9) + rule + "\r\nFILE: C:\\NOTES\\A.TXT\r\n" +
                "SEARCHING FOR ** BYE **\r\n \r\n" +
                "--  We live on Main Street, the main street of town.  Bye.  \r\n");
  EXPECT_EQ(screenLine(5), "--  We live on Main Street, the main street of town.  Bye.");
  EXPECT_EQ(screenLine(25), "");  // no reminder with a copy file
}

TEST_F(Txtfind, twoSlashesTurnTheScreenOffAndNameTheCopyFile) {
  EXPECT_EQ(run({"C:\\NOTES\\B.TXT", "\"zebra\"", "//c:\\hold", "-p"}), 1);
  EXPECT_FALSE(machine->screenTakenOver());
  EXPECT_EQ(screenLine(1), "");
  // The last 19 characters are the 17 of the message and its CR LF, so the header before them is
  // left out of the comparison.
  EXPECT_EQ(drive.read("hold").substr(drive.read("hold").size() - 19), "ZEBRA --NOT FOUND\r\n");
}

TEST_F(Txtfind, aSlashInsideTheQuotedTextNamesTheCopyFile) {
  EXPECT_EQ(run({"C:\\NOTES\\A.TXT", "\"and/or\""}), 1);
  // The name of the copy file is everything after the slash, the closing quotation mark included.
  EXPECT_TRUE(drive.exists("or\""));
}

TEST_F(Txtfind, escBeforeTheFirstPieceLeavesTheHeaderAndReportsNothing) {
  // The key is waiting before the run starts. A.TXT does hold the text, yet the status is 1,
  // because nothing was reported before the end.
  machine->pressKey("\x1B");
  EXPECT_EQ(run({"C:\\NOTES\\A.TXT", "\"main\""}), 1);
  EXPECT_EQ(screenLine(3), "SEARCHING FOR ** MAIN **");
  EXPECT_EQ(screenLine(5), "");
  EXPECT_EQ(screenLine(25), "");
}

TEST_F(Txtfind, anEmptyQuotedTextReportsEveryPiece) {
  // An empty text matches any piece, so even a file with nothing of interest ends with status 0.
  EXPECT_EQ(run({"C:\\NOTES\\B.TXT", "\"\""}), 0);
  EXPECT_EQ(screenLine(3), "SEARCHING FOR **  **");
  EXPECT_EQ(screenLine(5), "--  nothing to see");
}

TEST_F(Txtfind, throughAPipeTheReportIsPlainLines) {
  machine = &installScriptedMachine(0);
  EXPECT_EQ(run({"C:\\NOTES\\A.TXT", "\"town\"", "-tp"}), 0);
  // Trailing blanks count in these lines, while screenLine gives its rows without them. The -tp
  // does not hold up the run here.
  EXPECT_EQ(machine->output,
            (std::vector<std::string>{
                glyphsToUtf8(std::string(50, '\xC4')), "FILE: C:\\NOTES\\A.TXT",
                "SEARCHING FOR ** TOWN **", " ",
                "--  We live on Main Street, the main street of town.  Bye.   "}));
}

TEST_F(Txtfind, theCommandTailIsConvertedFromUtf8) {
  // The file holds one é as UTF-8 and the other as the code page 437 byte 0x82. The text sought
  // must be converted to 0x82 to be found in the second word.
  drive.write("NOTES/CAF\xC3\x89.TXT", "un caf\xC3\xA9 cr\x82me");
  EXPECT_EQ(run({"C:\\NOTES\\CAF\xC3\x89.TXT", "\"cr\xC3\xA9me\""}), 0);
  EXPECT_EQ(screenLine(2), "FILE: C:\\NOTES\\CAFÉ.TXT");
  EXPECT_EQ(screenLine(3), "SEARCHING FOR ** CRÉME **");
}

TEST_F(Txtfind, everyEndOfTheTakenOverScreenBlanksRow25) {
  ReadAheadThreads none(0);  // the next file opened at its turn, after it changed
  std::string lines;
  // Each line is 70 bytes with its CR LF, so a file is 28,000 bytes and the search is still going
  // on when the script acts.
  for (int i = 0; i < 400; ++i) lines += "a main line " + std::string(56, '.') + "\r\n";
  drive.write("BIG/A.TXT", lines);
  drive.write("BIG/B.TXT", lines);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::function<void(ScriptedBackend&)> script;
    // 130 and 143 are 128 plus the numbers of SIGINT and SIGTERM, and 2 is a failure.
    int status;
  } cases[] = {
      {"Ctrl-C during the search", {"C:\\BIG\\A.TXT", "\"zebra\""},
       [](ScriptedBackend& m) { m.requestEnd(130, 1); }, 130},
      {"TERM at the page pause", {"C:\\BIG\\A.TXT", "\"main\"", "-p"},
       [](ScriptedBackend& m) { m.requestEnd(143, 100000); }, 143},
      {"Ctrl-C at the text-match pause", {"C:\\BIG\\A.TXT", "\"main\"", "-tp"},
       [](ScriptedBackend& m) { m.requestEnd(130, 100000); }, 130},
      {"the next file refused by the host", {"C:\\BIG\\*.TXT", "\"main\""},
       [this](ScriptedBackend& m) {
         // While the first file is searched, the next becomes a directory.
         m.runAt(1, [this] {
           // The name stays in the directory but can no longer be opened as a file, which is how
           // the host comes to refuse it.
           unlink(drive.host("BIG/B.TXT").c_str());
           drive.makeDirectory("BIG/B.TXT");
         });
       },
       2},
  };
  for (const Case& c : cases) {
    // The refused case leaves a directory under this name, which must go before a file can be
    // written there. On a plain file rmdir fails and changes nothing, so its result is not looked
    // at.
    rmdir(drive.host("BIG/B.TXT").c_str());
    drive.write("BIG/A.TXT", lines);
    drive.write("BIG/B.TXT", lines);
    machine = &installScriptedMachine();
    // The script acts on the machine just installed, so it must come after the installation and
    // before the run.
    c.script(*machine);
    EXPECT_EQ(run(c.arguments), c.status) << c.what;
    // The whole row is compared, text and attributes, because screenLine drops trailing blanks and
    // would not show a coloured but empty row.
    EXPECT_EQ(rowText(25), std::string(80, ' ')) << c.what;
    EXPECT_EQ(rowAttributes(25), std::string(80, '\0')) << c.what;
    EXPECT_TRUE(machine->ended()) << c.what;
    EXPECT_EQ(machine->errors.size(), c.status == 2 ? 1u : 0u) << c.what;
  }
}

TEST_F(Txtfind, escAtThePauseAfterTheFirstReportLineEndsWithStatusFound) {
  // 13 characters and 57 dots fill a piece of 70, and "and more" leaves something to search after
  // the pause where Esc ends the run.
  drive.write("NOTES/C.TXT", "the main line" + std::string(57, '.') + "and more");
  machine->pressKey("\x1B", 1000000);  // seen only by the wait of the pause
  EXPECT_EQ(run({"C:\\NOTES\\C.TXT", "\"main\"", "-tp"}), 0);
  EXPECT_EQ(screenLine(5).substr(0, 17), "--  the main line");
  // A single wait for a key shows that the search stopped at its first pause.
  EXPECT_EQ(machine->screensAtKeyWaits.size(), 1u);
}

TEST_F(Txtfind, aSearchOfTheCopyFileItselfSeesAllThatWasWrittenToIt) {
  drive.write("X/A.TXT", "main street\r\n");
  // Pieces are 70 characters long. In OUT.TXT the NUL, the rule and the line ends take offsets 0
  // to 54 and "FILE: C:\X\A.TXT" takes 55 to 70, so its last "T" opens the second piece. That
  // piece is complete only if the first report has reached the file before the search opens it.
  EXPECT_EQ(run({"C:\\X\\*.TXT", "\"main\"", "/C:\\X\\OUT.TXT"}), 0);
  // A.TXT's record is in OUT.TXT when OUT.TXT is searched after it.
  EXPECT_EQ(screenLine(2), "FILE: C:\\X\\A.TXT");
  // The first report takes rows 1 to 5: rule, name, text, blank and record. The second starts in
  // row 6, which puts its name in row 7 and its record in row 10.
  EXPECT_EQ(screenLine(7), "FILE: C:\\X\\OUT.TXT");
  // OUT.TXT's second piece holds the text: the end of A.TXT's header and its record.
  EXPECT_EQ(screenLine(10), "--  T  SEARCHING FOR ** MAIN **     --  main street");
}

TEST_F(Txtfind, aWildcardPlaceWhoseFilesWentAwayEndsTheSearchWithNothingShown) {
  drive.write("GONE/A.TXT", "main street\r\n");
  // The file is there when the place is checked and gone when the search comes to it. It is passed
  // over without an error, unlike a file the host refuses to open, which ends the run with status
  // 2.
  machine->atTakeOver = [this] { unlink(drive.host("GONE/A.TXT").c_str()); };
  EXPECT_EQ(run({"C:\\GONE\\*.TXT", "\"main\""}), 1);
  EXPECT_TRUE(machine->screenTakenOver());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenLine(row), "") << row;
  EXPECT_EQ(machine->errors, std::vector<std::string>{});
}

TEST_F(Txtfind, aSearchTextWithACharacterCodePage437LacksIsRefused) {
  drive.write("HELLO.TXT", "hello world");
  // The character is tried alone and inside a word, and the message names only the character both
  // times.
  for (const char* text : {"\"€\"", "\"wo€rld\""}) {
    machine = &installScriptedMachine();
    EXPECT_EQ(run({"C:\\HELLO.TXT", text}), 2) << text;
    EXPECT_EQ(machine->errors,
              std::vector<std::string>{"txtfind: the search text holds \"€\", a character that code page 437 lacks"});
    EXPECT_FALSE(machine->screenTakenOver());
  }
}

TEST_F(Txtfind, aCharacterCodePage437LacksStandsAsAQuestionMarkInThePlace) {
  drive.write("NOTES/PRICE€.TXT", "ten euro");
  EXPECT_EQ(run({"C:\\NOTES\\PRICE€.TXT", "\"euro\""}), 0);
  // Only the shown name has the question mark. The file is opened by its real name, or its text
  // could not be reported in row 5.
  EXPECT_EQ(screenLine(2), "FILE: C:\\NOTES\\PRICE?.TXT");
  EXPECT_EQ(screenLine(5), "--  ten euro");
}

TEST_F(Txtfind, aPlaceThatTheCheckAcceptsIsSearchedWhateverTrailingBlanksOrDotItHas) {
  drive.write("LICENSES/BSD", "Redistribution and use in source and binary forms");
  // The list names one file twice, once with a dot and once with a blank at the end, so that case
  // expects two reports. The file's text fits in one piece, which gives one report for each time
  // it is searched.
  drive.write("LISTS/BSD.LST", "C:\\LICENSES\\BSD.\r\nC:\\LICENSES\\BSD \r\n");
  struct Case {
    std::vector<std::string> arguments;
    int reports;
  } cases[] = {
      {{"C:\\LICENSES\\BSD.", "\"redistribution\""}, 1},
      {{"C:\\LICENSES\\BSD.", "\"redistribution\"", "-tp"}, 1},
      {{"-C:\\LISTS\\BSD.LST", "\"redistribution\""}, 2},
      {{"C:\\LICENSES\\BSD.", "\"redistribution\"", "/C:\\DOT.TXT"}, 1},
  };
  for (const Case& c : cases) {
    machine = &installScriptedMachine(0);
    EXPECT_EQ(run(c.arguments), 0) << c.arguments[0];
    int reports = 0;
    // rfind from position 0 succeeds only at the start of the line, so this adds 1 for a report
    // line and 0 for any other.
    for (const std::string& line : machine->output) reports += line.rfind("--  Redistribution", 0) == 0;
    EXPECT_EQ(reports, c.reports) << c.arguments[0];
  }
  EXPECT_NE(drive.read("DOT.TXT").find("--  Redistribution"), std::string::npos);
}

TEST_F(Txtfind, aQuestionMarkMakesAWildcardPlaceThatTheSubdirectorySwitchTakes) {
  drive.write("DEEP/L1/L2/L3/A.TXT", "a zebrafish");
  drive.write("DEEP/L1/L2/L3/L4/B.TXT", "b zebrafish");
  // This file holds the text too, so only its name keeps it out of the result. The directory L4
  // does not fit `?.TXT` either, but it is still descended into.
  drive.write("DEEP/L1/L2/L3/L4/LONG.TXT", "no zebrafish here: the name is longer than one character");
  machine = &installScriptedMachine(0);
  EXPECT_EQ(run({"C:\\DEEP\\L1\\L2\\L3\\?.TXT", "\"zebrafish\"", "-r"}), 0);
  EXPECT_EQ(fileHeaders(machine->output),
            (std::vector<std::string>{"C:\\DEEP\\L1\\L2\\L3\\A.TXT", "C:\\DEEP\\L1\\L2\\L3\\L4\\B.TXT"}));
}

TEST_F(Txtfind, anEndWithNothingOnTheScreenSaysWhyOnStandardError) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"C:\\NOTES\\A.TXT", "\"x"}, "txtfind: the search text has no closing quotation mark (\")"},
      {{"C:*.*", "-r", "\"x\""}, "txtfind: C:*.*: a place searched with its subdirectories needs a \"\\\" before its file spec"},
  };
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    EXPECT_EQ(run(c.arguments), 2) << c.arguments[0];
    // The console stays empty, so the line on standard error is the only sign of why the run
    // ended.
    EXPECT_EQ(machine->output, std::vector<std::string>{}) << c.arguments[0];
    EXPECT_EQ(machine->errors, std::vector<std::string>{c.error}) << c.arguments[0];
  }
}

// In UTF-8 the file spec's length is counted in characters: "*é" is two.
TEST_F(Txtfind, inUtf8CountsTheFileSpecInCharacters) {
  setUtf8Text(1);
  // In bytes this file spec is three long, yet it is refused like "*t" in code page 437.
  EXPECT_EQ(run({"C:\\NOTES\\*é", "-r", "\"x\""}), 2);
  EXPECT_EQ(machine->output, std::vector<std::string>{"*é INVALID EXTENSION"});
  machine = &installScriptedMachine(0);
  // Three characters are enough, and the euro sign is accepted in UTF-8. No file fits the spec, so
  // the status is 1 although A.TXT holds the text.
  EXPECT_EQ(run({"C:\\NOTES\\*é€", "-r", "\"main\""}), 1);
  // SetUp does not reset this setting, so it is put back here for the tests that follow. A failed
  // EXPECT does not leave the test early, so this line is still reached.
  setUtf8Text(0);
}
