// Every end of both programs after a subdirectory search, and which of the
// three temporary lists each leaves on drive C.
#include "targets/temp_lists.h"

#include <unistd.h>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "cli/txtfind_run.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

// 1 the level list, 2 the tree list, 4 the next-level list.
int listsLeft(const TempDrive& drive) {
  // Each name adds its own weight when the file is there, so every combination has its own sum: 0
  // for none, 2 for the tree list alone, 7 for all three.
  return drive.exists("DRCT$$$$.DAT") + drive.exists("DRCT$$$2.DAT") * 2 + drive.exists("DRCT$$$3.DAT") * 4;
}

// A tree whose first file fills more than a page with report lines.
void writeTree(const TempDrive& drive) {
  std::string lines;
  // Each turn adds 11 + 59 = 70 characters and no line break, so A.TXT is one line of 2800
  // characters with 40 matches in it.
  for (int i = 0; i < 40; ++i) lines += "a main line" + std::string(59, '.');
  drive.write("DOCS/A.TXT", lines);
  drive.write("DOCS/B.TXT", "main in b");
  drive.write("DOCS/SUB/C.TXT", "main in c");
  // The links of the failed walk point at this file. It lies outside DOCS, so no search reads it,
  // and a write through a link would show in its text.
  drive.write("VICTIM.TXT", "keep me");
}

using Script = std::function<void(ScriptedBackend&, const TempDrive&)>;

// A key seen only by a wait for a key: the pauses and the prompts.
void late(ScriptedBackend& m, const std::string& key) { m.pressKey(key, 1 << 30); }

void linkAtNextLevelList(ScriptedBackend&, const TempDrive& d) {
  // The link stands before the run starts, but walkTree creates the next-level list only after the
  // level and tree lists, so the walk fails with both of those already on the drive.
  ASSERT_EQ(symlink(d.host("VICTIM.TXT").c_str(), d.host("DRCT$$$3.DAT").c_str()), 0);
}

void secondFileTurnsIntoADirectory(ScriptedBackend& m, const TempDrive& d) {
  m.runAtPiece(1, 2, [&d] {
    // The file has to go first, as the directory takes the same name. The walk has listed B.TXT as
    // a file by then, and its turn to be opened is still to come.
    unlink(d.host("DOCS/B.TXT").c_str());
    d.makeDirectory("DOCS/B.TXT");
  });
}

}  // namespace

TEST(TempListEnds, eachEndOfTxtfindLeavesTheListsItShould) {
  ReadAheadThreads none(0);  // the host's refusal met at the file's turn
  const std::vector<std::string> search{"C:\\DOCS\\*.TXT", "\"main\"", "-r"};
  // Works on a copy, so the switches of one case do not reach the next: with({"-p"}) gives four
  // arguments and leaves `search` at three.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = search;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const Script escapeInFile = [](ScriptedBackend& m, const TempDrive&) { m.pressKeyAtPiece("\x1B", 1, 10); };
  const Script escapeAtPause = [](ScriptedBackend& m, const TempDrive&) { late(m, "\x1B"); };
  const Script interruptInFile = [](ScriptedBackend& m, const TempDrive&) {
    // 130 is 128 plus 2, the number of the interrupt signal, and 143 below is 128 plus 15 for
    // TERM. The table expects the same number back as the exit status.
    m.runAtPiece(1, 5, [&m] { m.requestEnd(130); });
  };
  // The request is pending before the run begins. The walk checks for one before each directory it
  // takes from the level list, and this tree has DOCS\SUB to take.
  const Script terminateAtOnce = [](ScriptedBackend& m, const TempDrive&) { m.requestEnd(143); };
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    Script script;
    int status;
    // A sum as listsLeft gives it. The table holds only 0 and 2: a level list or a next-level list
    // left behind is wrong at every end.
    int left;
  } cases[] = {
      {"the search's end", search, nullptr, 0, 0},
      {"ESC while a file is read", search, escapeInFile, 0, 0},
      {"ESC at the page pause", with({"-p"}), escapeAtPause, 0, 2},
      {"ESC at the text-match pause", with({"-tp"}), escapeAtPause, 0, 2},
      {"a path error", {"C:\\NODIR\\*.TXT", "\"main\"", "-r"}, nullptr, 2, 0},
      {"a failed walk", search, linkAtNextLevelList, 2, 0},
      {"Ctrl-C during the search", search, interruptInFile, 130, 0},
      {"TERM during the walk", search, terminateAtOnce, 143, 0},
      {"a missing text", {"C:\\DOCS\\*.TXT", "main", "-r"}, nullptr, 2, 0},
      {"a single quotation mark", {"C:\\DOCS\\*.TXT", "\"main", "-r"}, nullptr, 2, 2},
      {"too many \"/\"", with({"/a", "/b", "/c"}), nullptr, 2, 2},
      {"a host failure during the search", search, secondFileTurnsIntoADirectory, 2, 2},
  };
  for (const Case& c : cases) {
    // A new drive for each case, gone at the end of its turn, so a list left by one case cannot be
    // counted in the next.
    auto drive = std::make_unique<TempDrive>();
    writeTree(*drive);
    ScriptedBackend& machine = installScriptedMachine();
    // Runs before the program and only sets up what it will meet. Calling an empty std::function
    // would throw, hence the test for the cases that have no script.
    if (c.script) c.script(machine, *drive);
    EXPECT_EQ(runTxtfind(c.arguments), c.status) << c.what;
    EXPECT_EQ(listsLeft(*drive), c.left) << c.what;
    EXPECT_EQ(drive->read("VICTIM.TXT"), "keep me") << c.what;
  }
}

TEST(TempListEnds, eachEndOfTxtfindpLeavesTheListsItShould) {
  // One answer for each prompt of a pass. The last is for the copy file, left empty here; a case
  // below answers "q" there instead.
  const std::vector<std::string> search{"main", "n", "C:\\DOCS\\*.TXT /r", ""};
  const std::vector<std::string> paged{"main", "p", "C:\\DOCS\\*.TXT /r", ""};
  struct Case {
    const char* what;
    Script script;
    int status;  // -1: it waits at a fresh title screen
    int left;
  } cases[] = {
      {"the search's end, then \"N\"", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, search);
         late(m, "n");
       }, 0, 0},
      {"the search's end, then \"Y\"", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, search);
         // The "y" starts a pass for which no answers are typed, so the run is left waiting at the
         // title screen. The tree list stays, since that pass could search it again.
         late(m, "y");
       }, -1, 2},
      {"ESC while a file is read, then \"N\"", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, search);
         m.pressKeyAtPiece("\x1B", 1, 10);
         late(m, "n");
       }, 0, 0},
      {"ESC at the page pause, then \"Y\"", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, paged);
         // Late keys are taken in the order given: ESC ends the search at the pause, and the next
         // key answers the question that follows.
         late(m, "\x1B");
         late(m, "y");
       }, -1, 2},
      {"ESC at the page pause, then \"N\"", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, paged);
         late(m, "\x1B");
         late(m, "n");
       }, 0, 0},
      {"a quit answer in the next pass", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, search);
         late(m, "y");
         typeAnswers(m, {"q"});
       }, 0, 0},
      {"a quit answer at the copy file of the next pass", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, search);
         late(m, "y");
         // The first three answers carry the new pass past the earlier prompts, so that "q" meets
         // the last one, with the tree list of the first pass still on the drive.
         typeAnswers(m, {"main", "n", "C:\\DOCS\\*.TXT /r", "q"});
       }, 0, 0},
      {"a path error", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, {"main", "n", "C:\\NODIR\\*.TXT /r"});
       }, -1, 0},
      {"a failed walk", [&](ScriptedBackend& m, const TempDrive& d) {
         // The same link ends txtfind with status 2. Here the dialogue starts afresh, hence -1,
         // and the lists are gone in both programs.
         linkAtNextLevelList(m, d);
         typeAnswers(m, search);
       }, -1, 0},
      {"a signal at \"Search another? (Y/N)\"", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, search);
         // As late as the keys of late(), so the request is met at the wait after the search and
         // not during it.
         m.requestEnd(130, 1 << 30);
       }, 130, 0},
      {"a signal at the next pass's title screen", [&](ScriptedBackend& m, const TempDrive&) {
         typeAnswers(m, search);
         late(m, "y");
         m.requestEnd(143, 1 << 30);
       }, 143, 0},
  };
  for (const Case& c : cases) {
    auto drive = std::make_unique<TempDrive>();
    writeTree(*drive);
    ScriptedBackend& machine = installScriptedMachine();
    c.script(machine, *drive);
    EXPECT_EQ(runTxtfindpScript(), c.status) << c.what;
    EXPECT_EQ(listsLeft(*drive), c.left) << c.what;
    // Checked in every case, though only the failed walk puts a link to this file on the drive.
    EXPECT_EQ(drive->read("VICTIM.TXT"), "keep me") << c.what;
  }
}
