// txtfindp run whole, in-process: the title screen, the answers and their
// checks, the message screens with their tones and waits, the routes and
// "Search another? (Y/N)".
#include "interactive/txtfindp_run.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "machine/video.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/screen_picture.h"
#include "tests/support/temp_drive.h"

namespace {

// Row `row` of a recorded screen, as bytes.
std::string rowOf(const VideoMemory& screen, int row) {
  // Rows and columns count from 1 while the cells lie row by row in one array from 0, hence the
  // two subtractions. The string returned counts from 0 again, so screen column 41 is found at
  // substr(40, ...).
  std::string text;
  for (int c = 1; c <= screenColumns; ++c) text += char(screen.cells[(row - 1) * screenColumns + c - 1].character);
  return text;
}

// Takes the attributes of columns `first` to `last`, both included and counted from 1: 41 to 44
// gives four of them, to be compared with repeatedAttribute(2, 4).
std::string attributesOfScreen(const VideoMemory& screen, int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += char(screen.cells[(row - 1) * screenColumns + c - 1].attribute);
  return text;
}

// Each test gets a drive and a scripted machine of its own. Tests that loop over cases install a
// new machine for each case but keep the drive, so files left by one case are still there in the
// next.
class Txtfindp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer has to be set again whenever a test installs another machine, because answer()
    // and press() queue their keys through it.
    machine = &installScriptedMachine();
    drive.write("NOTES/A.TXT", "We live on Main Street, the main street of town.\r\nBye.\r\n");
    drive.write("NOTES/B.TXT", "nothing to see");
  }
  // Types each answer followed by ENTER.
  void answer(const std::vector<std::string>& answers) { typeAnswers(*machine, answers); }
  // The large count keeps the key back from the polls made while a search runs, so that it is
  // taken at a key wait. The ESC test below passes a small count to get the opposite.
  void press(const std::string& key) { machine->pressKey(key, 1000000); }
  // Runs txtfindp until it ends, or until the script runs out (-1).
  int run() { return runTxtfindpScript(); }
  // Screens are numbered from 0, one for each key wait, so an answer of n characters and its ENTER
  // use n + 1 of them. at() throws when the run had fewer waits than the test expects.
  const VideoMemory& waitScreen(size_t i) { return machine->screensAtKeyWaits.at(i); }
  // The screen at the key wait of the first answer of the next pass.
  const VideoMemory& lastWaitScreen() { return machine->screensAtKeyWaits.back(); }
  // A file written here as NOTES/A.TXT is C:\NOTES\A.TXT to txtfindp.
  TempDrive drive;
  // Does not own the machine; it only points at the one installed last.
  ScriptedBackend* machine = nullptr;
};

// With no key scripted the run stops at its first key wait with -1, and the screen recorded there
// is the untouched title. The comparison returns a text of the differences, so an empty one means
// a match.
TEST_F(Txtfindp, drawsTheTitleScreenAsItsPicture) {
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(differenceFromPicture(waitScreen(0), "txtfindp_title"), "");
}

TEST_F(Txtfindp, theAnswersAreTypedInGreenAtTheirFields) {
  answer({"main", "n"});
  EXPECT_EQ(run(), -1);
  // At the third answer's wait: the text and the pause mode typed.
  const VideoMemory& s = waitScreen(6);
  // Six keys are taken before wait 6: the four letters of "main", ENTER and "n".
  EXPECT_EQ(rowOf(s, 9).substr(40, 4), "main");
  EXPECT_EQ(attributesOfScreen(s, 9, 41, 44), repeatedAttribute(2, 4));
  EXPECT_EQ(rowOf(s, 12).substr(42, 1), "n");
  EXPECT_EQ(attributesOfScreen(s, 12, 43, 43), repeatedAttribute(2, 1));
}

TEST_F(Txtfindp, aSingleFileSearchEndsInSearchAnotherWhereOnlyYAndNCount) {
  // The fourth answer, "n", asks for no copy file.
  answer({"main street", "n", "C:\\NOTES\\A.TXT", "n"});
  // Only the capital "N" at the end counts. "a", ESC and ENTER must each leave the question
  // standing, which gives four waits on the same screen.
  for (const char* key : {"a", "\x1B", "\r", "N"}) press(key);
  EXPECT_EQ(run(), 0);
  size_t n = machine->screensAtKeyWaits.size();
  ASSERT_GE(n, 4u);
  // The last four waits belong to the four keys above, and each must show the question and the
  // report unchanged.
  for (size_t i = n - 4; i < n; ++i) {
    const VideoMemory& s = waitScreen(i);
    EXPECT_EQ(rowOf(s, 25).substr(28, 21), "Search another? (Y/N)") << i;
    EXPECT_EQ(attributesOfScreen(s, 25, 29, 49), repeatedAttribute(14, 21));
    EXPECT_EQ(rowOf(s, 2).substr(0, 20), "FILE: C:\\NOTES\\A.TXT");
    EXPECT_EQ(rowOf(s, 3).substr(0, 32), "SEARCHING FOR  ** MAIN STREET **");
    EXPECT_EQ(attributesOfScreen(s, 5, 5, 15), repeatedAttribute(3, 11));  // cyan report lines
  }
  // "N" clears the screen before the end.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenLine(row), "") << row;
}

}  // namespace

namespace {

TEST_F(Txtfindp, aRefusedPlaceIsNamedWithTheTonesAndTheDialogueStartsAfresh) {
  // ROOT.TXT exists, so "\ROOT.TXT" is refused for its missing drive and not for a missing file.
  // Likewise LISTS.LST matches "-C:\*.LST", so that refusal comes from the wildcard in the name of
  // a search file.
  drive.write("ROOT.TXT", "a file at the root");
  drive.write("LISTS.LST", "C:\\ROOT.TXT\r\n");
  // `message` is the text expected on the screen, starting at `row` and `column`, both counted
  // from 1. It also shows what the check makes of the answer: leading blanks and the hyphen of a
  // search file are gone from the name it reports.
  struct Case {
    std::string place;
    std::string message;
    int row, column;
  } cases[] = {
      {"C:\\NONE.TXT", "C:\\NONE.TXT IS NOT A FILE", 16, 38},
      {"C:\\", "C:\\ IS NOT A FILE", 16, 38},
      {"C:", "C: IS NOT A FILE", 16, 38},
      {"\\ROOT.TXT", "\\ROOT.TXT IS NOT A FILE", 16, 38},
      {"C:X", "C:X IS NOT A FILE", 16, 38},
      {"C:\\NOTES", "C:\\NOTES IS NOT A FILE", 16, 38},
      {"  C:\\NOTES\\X.TXT /r", "C:\\NOTES\\X.TXT /r IS NOT A FILE", 16, 38},
      {"-C:\\*.LST", "C:\\*.LST IS NOT A SEARCH FILE", 16, 38},
      {"C:\\TXT\\* /r", "* INVALID EXTENSION", 16, 38},
      {"C:\\NODIR\\X.TXT", "PATH NOT FOUND - PLEASE CHECK  ", 21, 25},
  };
  for (const Case& c : cases) {
    // A new machine for each case makes its waits, tones and screens count from zero again.
    machine = &installScriptedMachine();
    answer({"main", "n", c.place});
    // A refusal leads back to the first prompt, where no scripted key is left, hence -1.
    EXPECT_EQ(run(), -1) << c.place;
    // Asserted rather than expected, because the lines below index the third wait and would read
    // past the end if it were absent.
    ASSERT_EQ(machine->waits, (std::vector<long>{2, 2, 73})) << c.place;
    ASSERT_EQ(machine->tones.size(), 3u);
    EXPECT_EQ(machine->tones[0].hertz, 900);
    EXPECT_EQ(machine->tones[1].hertz, 1100);
    EXPECT_EQ(machine->tones[1].ticks, 3);
    // The third tone starts at 4, the sum of the two waits of 2 before it.
    EXPECT_EQ(machine->tones[2].at, 4);
    // The message is read at the third and longest wait, before the fresh title screen replaces
    // it.
    const VideoMemory& atWait = machine->screensAtWaits[2];
    EXPECT_EQ(rowOf(atWait, c.row).substr(c.column - 1, c.message.size()), c.message) << c.place;
    // The last column is included, hence the - 1: "C: IS NOT A FILE" has 16 characters and runs
    // from column 38 to 53. Attribute 0x8E is yellow (14) on black with the top bit set, which
    // text mode shows as blinking.
    EXPECT_EQ(attributesOfScreen(atWait, c.row, c.column, c.column + int(c.message.size()) - 1),
              repeatedAttribute(0x8E, int(c.message.size())))
        << c.place;
    // The dialogue starts afresh: the fields are empty again.
    EXPECT_EQ(rowOf(lastWaitScreen(), 16).substr(37, 34), std::string(34, ' ')) << c.place;
    EXPECT_EQ(rowOf(lastWaitScreen(), 9).substr(40, 4), "    ") << c.place;
  }
}

// A root directory, a name without a drive and a missing directory are refused, while "n" and an
// empty answer both mean no copy file. After a refusal the "n" pressed last falls into the fresh
// dialogue and the script runs out (-1); otherwise it answers "Search another?" and the run ends
// with 0.
TEST_F(Txtfindp, theCopyFileAnswerIsCheckedThenOpenedForAppending) {
  struct Case {
    std::string copy;
    int refused;
  } cases[] = {{"C:\\", 1}, {"OUT.TXT", 1}, {"C:\\NODIR\\OUT.TXT", 1}, {"C:\\X", 0}, {"n", 0}, {"", 0}};
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    answer({"bye", "n", "C:\\NOTES\\A.TXT", c.copy});
    press("n");
    EXPECT_EQ(run(), c.refused ? -1 : 0) << c.copy;
    EXPECT_EQ(machine->tones.size(), c.refused ? 3u : 0u) << c.copy;
  }
  // The explicit length 3 keeps the leading NUL, at which a plain C string would end. Only one
  // case names C:\X, so the file holds the output of a single search. Each line end of A.TXT has
  // become two blanks in the fragment.
  EXPECT_EQ(drive.read("X"), std::string("\0\r\n", 3) + std::string(50, '\xC4') +
                                "\r\nFILE: C:\\NOTES\\A.TXT\r\nSEARCHING FOR ** BYE **\r\n \r\n"
                                "--  We live on Main Street, the main street of town.  Bye.  \r\n");
}

}  // namespace

namespace {

// "/c" leads to the colour question, "4" answers it, and the text is then asked for again. The
// second pass never mentions a colour, so it proves that the choice outlives the restart of the
// dialogue.
TEST_F(Txtfindp, theColourChosenLastsForTheWholeRun) {
  answer({"/c", "4", "main", "n", "C:\\NOTES\\A.TXT", ""});
  press("y");
  answer({"bye", "n", "C:\\NOTES\\A.TXT", ""});
  press("n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(screenLine(5), "");  // "n" cleared the screen
  // Both report lines in light red: at each "Search another?" wait.
  int searches = 0;
  for (const VideoMemory& s : machine->screensAtKeyWaits)
    if (rowOf(s, 25).substr(28, 21) == "Search another? (Y/N)") {
      // Choice 4 is shown in its bright form, 4 + 8 = 12.
      EXPECT_EQ(attributesOfScreen(s, 5, 5, 6), repeatedAttribute(12, 2));
      ++searches;
    }
  // Without this count the test would also pass if no recorded screen showed the question.
  EXPECT_EQ(searches, 2);
}

// The four places take the four routes: one file, a wildcard, a search file and a wildcard with
// subdirectories. A.TXT is the first file searched on each of them, so its header stands on row 2
// every time.
TEST_F(Txtfindp, everyRouteEndsInSearchAnother) {
  drive.write("L.LST", "C:\\NOTES\\A.TXT\r\nQ:\\GONE.TXT\r\n");
  for (const char* place : {"C:\\NOTES\\A.TXT", "C:\\NOTES\\*.TXT", "-C:\\L.LST", "C:\\NOTES\\*.TXT /r"}) {
    machine = &installScriptedMachine();
    answer({"main", "n", place, ""});
    press("n");
    EXPECT_EQ(run(), 0) << place;
    ASSERT_FALSE(machine->screensAtKeyWaits.empty());
    const VideoMemory& s = lastWaitScreen();
    EXPECT_EQ(rowOf(s, 25).substr(28, 21), "Search another? (Y/N)") << place;
    EXPECT_EQ(rowOf(s, 2).substr(0, 20), "FILE: C:\\NOTES\\A.TXT") << place;
    EXPECT_TRUE(machine->tones.empty()) << place;  // the missing entry on drive Q: is passed over
  }
  EXPECT_FALSE(drive.exists("DRCT$$$2.DAT"));  // "n" after a subdirectory search
  // The last machine of the loop ran the subdirectory route, so the search file is run once more
  // to look at its screen. No key follows the answers, so the run stops at "Search another?" with
  // -1.
  machine = &installScriptedMachine();
  answer({"main", "n", "-C:\\L.LST", ""});
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(rowOf(lastWaitScreen(), 7).substr(0, 67),
            "Q:\\GONE.TXT DOES NOT EXIST OR IS NOT A FILE (OR DIRECTORY IS EMPTY)");
}

}  // namespace

namespace {

// The 40 lines all hold a match and are more than the 25 rows of the screen can show, so the page
// pause is certain to come. Each is 68 characters and a line end, 2800 bytes in all.
TEST_F(Txtfindp, escDuringTheSearchAndAtEitherPauseAsksSearchAnother) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "a main line " + std::string(56, '.') + "\r\n";
  drive.write("BIG.TXT", lines);
  struct Case {
    const char* what;
    const char* pause;
    // At 5 the ESC arrives while the search is polling for keys; at 1000000 it is held back until
    // the pause waits for a key.
    int escAfterPolls;
  } cases[] = {{"during the search", "n", 5}, {"at the page pause", "p", 1000000},
               {"at the text-match pause", "t", 1000000}};
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    answer({"main", c.pause, "C:\\BIG.TXT", ""});
    machine->pressKey("\x1B", c.escAfterPolls);
    press("n");
    EXPECT_EQ(run(), 0) << c.what;
    // The whole row is compared, 28 + 21 + 31 = 80 columns, so that nothing of a pause prompt may
    // be left beside the question.
    EXPECT_EQ(rowOf(lastWaitScreen(), 25), std::string(28, ' ') + "Search another? (Y/N)" + std::string(31, ' '))
        << c.what;
    EXPECT_EQ(attributesOfScreen(lastWaitScreen(), 25, 1, 28), repeatedAttribute(0, 28)) << c.what;
  }
}

TEST_F(Txtfindp, aMatchInTheLastPieceWaitsForAnyKeyBeforeTheFileEnds) {
  machine = &installScriptedMachine();
  answer({"bye", "t", "C:\\NOTES\\A.TXT", ""});
  press("\x1B");  // ends only the pause at the end of the file
  press("n");
  EXPECT_EQ(run(), 0);
  // The last wait is the question, so the one before it is the pause at the end of the file.
  const VideoMemory& atEnd = machine->screensAtKeyWaits[machine->screensAtKeyWaits.size() - 2];
  EXPECT_EQ(rowOf(atEnd, 25).substr(1, 8), "ESC-Quit");
  EXPECT_EQ(rowOf(lastWaitScreen(), 25).substr(28, 21), "Search another? (Y/N)");
}

// Passes one and two give the same place, so the second can take the list of the first. The third
// spells it in lower case, which makes the program build the list anew.
TEST_F(Txtfindp, theTreeListOfTheLastSubdirectoryPlaceIsSearchedAgain) {
  drive.write("NOTES/SUB/C.TXT", "main below");
  answer({"main", "n", "C:\\NOTES\\*.TXT /r", ""});
  press("y");
  answer({"main", "n", "C:\\NOTES\\*.TXT /r", ""});
  press("y");
  answer({"main", "n", "c:\\notes\\*.txt /r", ""});
  press("n");
  EXPECT_EQ(run(), 0);
  // The notice of a finished list at the copy-file answer of the first and
  // the third pass (c:\notes\*.txt is another place); the second used the list again.
  int finished = 0;
  int searchesBelow = 0;
  for (const VideoMemory& s : machine->screensAtKeyWaits) {
    // Adds 1 for each wait that shows the notice. The copy-file answer is a bare ENTER, one wait,
    // so a pass counts once; a longer answer would count the same notice several times.
    finished += rowOf(s, 16).substr(37, 18) == "FINISHED - PROCEED";
    if (rowOf(s, 25).substr(28, 21) == "Search another? (Y/N)")
      for (int row = 1; row <= 24; ++row) searchesBelow += rowOf(s, row).substr(0, 24) == "FILE: C:\\NOTES\\SUB\\C.TXT";
  }
  EXPECT_EQ(finished, 2);
  // All three passes must reach the file below NOTES, the one that used the old list included.
  EXPECT_EQ(searchesBelow, 3);
  EXPECT_FALSE(drive.exists("DRCT$$$2.DAT"));
}

// A "q" quits in either case and with blanks around it. Quitting at a prompt gives 1, whereas "n"
// at "Search another?" gives 0.
TEST_F(Txtfindp, quittingAtAnyPromptRemovesTheTemporaryListsLeftBehind) {
  struct Case {
    std::vector<std::string> answers;
  } cases[] = {{{"q"}}, {{"  Q  "}}, {{"main", " q"}}, {{"main", "n", "C:\\NOTES\\A.TXT", "Q"}}};
  for (const Case& c : cases) {
    // Written again for each case, since the quit of the case before has removed the first two.
    // The third, DRCT$$$3.DAT, has to survive, so the removal goes by exact names and not by a
    // pattern.
    drive.write("DRCT$$$$.DAT", "level");
    drive.write("DRCT$$$2.DAT", "tree");
    drive.write("DRCT$$$3.DAT", "next");
    machine = &installScriptedMachine();
    answer(c.answers);
    EXPECT_EQ(run(), 1) << c.answers[0];
    EXPECT_FALSE(drive.exists("DRCT$$$$.DAT")) << c.answers[0];
    EXPECT_FALSE(drive.exists("DRCT$$$2.DAT")) << c.answers[0];
    EXPECT_TRUE(drive.exists("DRCT$$$3.DAT")) << c.answers[0];
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(screenLine(row), "") << row;
  }
}

TEST_F(Txtfindp, anEmptyOrBlankTextAnswerDrawsTheTitleScreenAfresh) {
  answer({"", "   "});
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(machine->screensAtKeyWaits.size(), 6u);  // 1 key, then 4 keys, then the fresh wait
  // Wait 5 comes after 1 + 4 keys, so the three blanks typed as the second answer must have led to
  // a fresh title as well.
  EXPECT_EQ(rowOf(waitScreen(5), 9).substr(40, 3), "   ");
  EXPECT_EQ(rowOf(waitScreen(5), 6).substr(22, 36), "** TXTFINDP - TEXT SEARCH PROGRAM **");
}

}  // namespace

namespace {

TEST_F(Txtfindp, aFileTheHostRefusesIsPassedOverAndTheRouteGoesOn) {
  ReadAheadThreads none(0);  // B.TXT opened at its turn, after it changed: a thread would have read it before
  drive.write("NOTES/C.TXT", "main again");
  // While A.TXT is searched, B.TXT becomes a directory: listed as a file,
  // it cannot be opened as one.
  machine->runAt(1, [this] {
    // The file has to go first, because a directory cannot be made under a name still in use.
    unlink(drive.host("NOTES/B.TXT").c_str());
    drive.makeDirectory("NOTES/B.TXT");
  });
  answer({"main", "n", "C:\\NOTES\\*.TXT", ""});
  press("n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fileHeaders(machine->screensAtKeyWaits.back()),
            (std::vector<std::string>{"C:\\NOTES\\A.TXT", "C:\\NOTES\\C.TXT"}));
  // Named at its turn, between the two files searched.
  int named = 0;
  // Rows 1 to 24 are looked through for a line that begins with the message; rfind with position 0
  // matches only at the start. `named` stays 0 when there is none.
  for (int row = 1; row <= 24; ++row) {
    std::string line = glyphsToUtf8(rowOf(machine->screensAtKeyWaits.back(), row));
    if (line.rfind("C:\\NOTES\\B.TXT CANNOT BE READ (IS A DIRECTORY)", 0) == 0) named = row;
  }
  EXPECT_GT(named, 0);
  EXPECT_TRUE(machine->tones.empty());
  ASSERT_EQ(machine->errors.size(), 1u);  // named once the screen is given back
  EXPECT_NE(machine->errors[0].find("C:\\NOTES\\B.TXT"), std::string::npos) << machine->errors[0];
}

// The headers show what becomes of each name: a trailing blank is dropped, a question mark gives
// way to the file it matches, and the trailing dot of a list entry stays.
TEST_F(Txtfindp, aPlaceTheCheckAcceptsIsSearchedWhateverBlanksDotOrQuestionMarkItHas) {
  drive.write("SMALL.TXT", "a small main file");
  drive.write("L.LST", "C:\\SMALL.TXT \r\nC:\\NOTES\\A.TXT.\r\n");
  struct Case {
    const char* place;
    const char* copyFile;
    std::vector<std::string> headers;
  } cases[] = {
      {"C:\\SMALL.TXT ", "", {"C:\\SMALL.TXT"}},
      {"C:\\SMALL.T?T", "", {"C:\\SMALL.TXT"}},
      {"-C:\\L.LST", "C:\\TRAIL.TXT  ", {"C:\\SMALL.TXT", "C:\\NOTES\\A.TXT."}},
  };
  for (const Case& c : cases) {
    machine = &installScriptedMachine();
    answer({"main", "n", c.place, c.copyFile});
    press("n");
    EXPECT_EQ(run(), 0) << c.place;
    EXPECT_EQ(fileHeaders(lastWaitScreen()), c.headers) << c.place;
    EXPECT_TRUE(machine->tones.empty()) << c.place;
  }
  EXPECT_NE(drive.read("TRAIL.TXT").find("--  a small main file"), std::string::npos);
  // A host file system may keep trailing blanks in a name, so the test makes sure that no second
  // file was created under the name as typed.
  EXPECT_FALSE(drive.exists("TRAIL.TXT  "));
}

// C:\NOTES exists but is a directory. The refusal has the same waits and message as a missing
// path, and the dialogue then starts afresh with an empty text field.
TEST_F(Txtfindp, aCopyFileThatCannotBeOpenedIsRefusedLikeAMissingPath) {
  answer({"main", "n", "C:\\NOTES\\A.TXT", "C:\\NOTES"});
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(machine->waits, (std::vector<long>{2, 2, 73}));
  EXPECT_EQ(rowOf(machine->screensAtWaits[2], 21).substr(24, 31), "PATH NOT FOUND - PLEASE CHECK  ");
  EXPECT_EQ(rowOf(lastWaitScreen(), 9).substr(40, 4), "    ");
  // A directory is no copy file, and the message says all there is to say.
  EXPECT_EQ(machine->errors, std::vector<std::string>{});
}

}  // namespace

namespace {

// Whatever follows the "?" is ignored. "?", "x" and ENTER use waits 0 to 2, help page 1 is seen at
// wait 3, page 2 at wait 4 and the new title at wait 5.
TEST_F(Txtfindp, aQuestionMarkOpensTheHelpPagesAndEscComesBackToAFreshTitle) {
  answer({"?x"});
  // The length is given because the key begins with a NUL, which would otherwise end the string at
  // once.
  press(std::string("\0Q", 2));  // PgDn
  press("\x1B");
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(machine->screensAtKeyWaits.size(), 6u);
  EXPECT_EQ(rowOf(waitScreen(3), 3).substr(26, 26), "** HELP MENU - TXTFINDP **");
  EXPECT_EQ(rowOf(waitScreen(4), 4).substr(7, 16), "PLACE TO SEARCH:");
  EXPECT_EQ(rowOf(waitScreen(5), 6).substr(22, 36), "** TXTFINDP - TEXT SEARCH PROGRAM **");
  EXPECT_EQ(rowOf(waitScreen(5), 9).substr(40, 2), "  ");
}

}  // namespace
