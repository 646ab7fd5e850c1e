// Every fast path has a slow twin: whole runs of both programs, made once
// with no read-ahead thread and every piece on its own and once with the
// threads and the runs of clean pieces, must show and leave the same bytes:
// the screen at every wait and at the end, the plain and error lines, the
// copy file, the temporary lists and the status.
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "cli/txtfind_run.h"
#include "disk/read_ahead.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/twins.h"

namespace {

// A file of `count` pieces of 70 bytes, "piece NN" at the start of each and
// `word` in the pieces `hits`.
std::string piecesFile(int count, const std::vector<int>& hits, const std::string& word = "hit") {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "piece %02d", i);
    std::string piece = head;
    if (std::find(hits.begin(), hits.end(), i) != hits.end()) piece += " " + word;
    piece.resize(70, '.');
    bytes += piece;
  }
  return bytes;
}

std::string lines(int count, const std::string& text, int every, const std::string& word) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += (i % every == every - 1 ? word + " " : "") + text + std::to_string(i) + "\r\n";
  return bytes;
}

// The drive every run starts from: notes, a tree, many small files, large
// files across the read buffer's edges, and a search list.
void driveFiles(const TempDrive& d) {
  d.write("NOTES/A.TXT", "We live on Main Street, the main street of town. A zebra came by.\r\nBye.\r\n");
  d.write("NOTES/B.TXT", "nothing to see");
  d.write("PIECES.TXT", piecesFile(8, {5, 6}));
  d.write("SIXTY.TXT", piecesFile(60, {3, 20, 39, 40, 58}));
  d.write("BIG/LARGE.TXT", lines(12000, "a line of the large file, number ", 1500, "zebra"));
  d.write("BIG/SMALL.TXT", "a small zebra\r\n");
  // A file read in windows of 1,872 pieces: hits on both sides of their
  // edges, and in the last piece, cut short.
  // Some run on past their piece's end: across pieces, windows (of 1,872
  // pieces) and the read buffer (256 KiB).
  std::string huge = piecesFile(25000, {0, 3743, 3744, 7487, 7488, 7489, 12000, 22463, 22464, 24999}) + "hit, cut short";
  for (size_t at : {68, 139, 1872 * 70 - 1, 1872 * 70 * 2 - 2, 262143, 262142 + 70 * 3744, 1000000 + 69})
    huge.replace(at, 3, "hit");
  d.write("HUGE.TXT", huge);
  for (int i = 0; i < 40; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "MANY/F%02d.TXT", i);
    d.write(name, i % 7 == 3 ? "a zebra in this one\r\n" : lines(30, "nothing in file line ", 1000, ""));
  }
  // Small files read ahead whole, hits near their ends: the text-match
  // pause's BACKSPACE reads them again from before the hit to the end.
  for (int i = 0; i < 20; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "SMALL/F%02d.TXT", i);
    d.write(name, piecesFile(12, {2, 9, 11}));
  }
  d.write("T/ROOT.TXT", lines(400, "the root of the tree, line ", 97, "zebra"));
  d.write("T/A/A1.TXT", "zebra in A\r\n");
  d.write("T/A/DEEP/D.TXT", lines(50, "deep ", 20, "zebra"));
  d.write("T/B/B.TXT", "b without it\r\n");
  d.write("T/B/OUT.TXT", "an old copy file without it\r\n");
  d.write("T/X/OTHER.DAT", "no text file here, but a zebra\r\n");
  d.write("T/Z/Z.TXT", "zebra at the end\r\n");
  // The text in a file's shorter last piece, up to its last byte.
  d.write("T/A/END.TXT", std::string(70, '-') + "at the very end, a zebra");
  d.write("T/B/ONLY.TXT", "zebra");
  // Names a DOS path cannot hold as they stand: a backslash, and two that
  // cleaning makes one.
  d.write("T/N/a\\b.txt", "zebra behind a backslash\r\n");
  d.write("T/N/dup/x.txt", "zebra in dup\r\n");
  d.write("T/N/dup./y.txt", "zebra in dup.\r\n");
  // The text across the end of a piece, and cut short by the end of a file.
  d.write("T/S/ACROSS.TXT", std::string(67, '.') + "zebra and " + std::string(56, '.') + "ZEBRA" + std::string(74, '-') + "zeb");
  for (int i = 0; i < 20; ++i) d.write("T/W/D" + std::to_string(i) + "/W.TXT", i % 5 == 0 ? "zebra\r\n" : "w\r\n");
  // Host names in lower case, mixed, and two that DOS names alike.
  d.write("low/a/one.txt", "zebra in a lower-case tree\r\n");
  d.write("low/a/DEEP/Two.Txt", lines(40, "two ", 9, "zebra"));
  d.write("low/a/DEEP/e/three.txt", "three zebra\r\n");
  d.write("low/b/nothing.txt", "none\r\n");
  d.write("low/case/f.txt", "the lower zebra\r\n");
  d.write("low/case/F.TXT", "the upper zebra\r\n");
  d.write("low/twice/x.txt", "zebra in the lower twice\r\n");
  d.write("low/TWICE/x.txt", "zebra in the upper twice\r\n");
  // UTF-8 names and texts, a character cut by a piece's end, a stray byte.
  d.write("U8/naïve.txt", "Un café au lait, CAFÉ noir\r\n" + lines(60, "ligne ", 7, "café"));
  d.write("U8/日本/テキスト.txt", "日本語 café 日本語\r\n");
  d.write("U8/Ärger/привет.txt", std::string(66, '.') + "caf\xC3\xA9 \xC3( ПРИВЕТ привет\r\n");
  d.write("U8/Ärger/other.dat", "no text here\r\n");
  d.write("L.LST", "C:\\NOTES\\A.TXT\r\nC:\\MANY\\*.TXT\r\nC:\\MISSING.TXT\r\nC:\\NODIR\\X.TXT\r\n"
                   "C:\\T\\X\\*.TXT\r\nC:\\BIG\\SMALL.TXT \r\n\r\nC:\\T\\W\\D5\\*.*\r\n");
}

// Keys seen only by a wait for a key (a pause, a prompt).
void atWaits(ScriptedBackend& m, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) m.pressKey(key, 1 << 30);
}

TwinRun txtfindRun(const std::string& name, std::vector<std::string> arguments, int withScreen = 1,
                   std::function<void(ScriptedBackend&, const TempDrive&)> script = {}) {
  TwinRun twin;
  twin.name = name;
  twin.withScreen = withScreen;
  twin.files = driveFiles;
  twin.script = std::move(script);
  twin.run = [arguments] { return runTxtfind(arguments); };
  return twin;
}

TwinRun utf8Run(const std::string& name, std::vector<std::string> arguments, int withScreen) {
  TwinRun twin = txtfindRun(name, std::move(arguments), withScreen,
                            [](ScriptedBackend& m, const TempDrive&) { atWaits(m, std::vector<std::string>(20, "x")); });
  twin.utf8 = 1;
  return twin;
}

TwinRun txtfindpRun(const std::string& name, std::function<void(ScriptedBackend&, const TempDrive&)> script) {
  TwinRun twin;
  twin.name = name;
  twin.files = driveFiles;
  twin.script = std::move(script);
  twin.run = [] { return runTxtfindpScript(); };
  return twin;
}

// A tree with a file grown while it is searched: searched as read before
// or after the change, and nothing else may differ.
TwinRun changingRun() {
  auto keys = [](ScriptedBackend&, const TempDrive&) {};
  TwinRun twin = txtfindRun("a tree whose file grows while it is searched", {"C:\\T\\*.TXT", "\"zebra\"", "-r"}, 1,
                            [](ScriptedBackend& m, const TempDrive& d) {
                              m.runAtPiece(1, 3, [&d] {
                                waitForReadAhead(d.host("T/Z"), "Z.TXT");
                                d.write("T/Z/Z.TXT", "zebra at the end\r\nand a zebra more, the file grown\r\n");
                              });
                            });
  twin.unchanged = keys;
  twin.changedFiles = {"T/Z/Z.TXT"};
  return twin;
}

// A directory of several blocks of host entries, named and ordered in
// parts on the fast way: every file's record in the copy file shows the
// order.
TwinRun manyBlocksRun() {
  TwinRun twin = txtfindRun("a directory of many blocks of entries", {"C:\\WIDE\\*.TXT", "\"zebra\"", "//C:\\OUT.TXT"}, 0);
  twin.files = [](const TempDrive& d) {
    for (int i = 0; i < 2500; ++i) {
      const std::string n = std::to_string(i * 7919 % 2500);
      d.write("WIDE/file-with-a-long-name-" + n + ".txt", i % 97 == 0 ? "a zebra\r\n" : "none\r\n");
      if (i % 3 == 0) d.write("WIDE/FILE-WITH-A-LONG-NAME-" + n + ".TXT", "zebra\r\n");
      if (i % 50 == 0) d.makeDirectory("WIDE/dir" + n + ".txt");
    }
  };
  return twin;
}

std::vector<TwinRun> twinRuns() {
  const std::vector<std::string> pageKeys(30, "x");
  return {
      txtfindRun("one file", {"C:\\NOTES\\A.TXT", "\"main\""}),
      txtfindRun("a wildcard through a pipe, with a copy file", {"C:\\MANY\\*.TXT", "\"zebra\"", "/C:\\OUT.TXT"}, 0),
      txtfindRun("large files with the page pause", {"C:\\BIG\\*.TXT", "\"zebra\"", "-p"}, 1,
                 [pageKeys](ScriptedBackend& m, const TempDrive&) {
                   atWaits(m, pageKeys);
                   atWaits(m, {"\x1B"});
                 }),
      txtfindRun("the text-match pause, BACKSPACE back across matches", {"C:\\PIECES.TXT", "\"hit\"", "-tp"}, 1,
                 [](ScriptedBackend& m, const TempDrive&) { atWaits(m, {"\r", "\b", "\b", "\r", "\r", "\r"}); }),
      txtfindRun("the text-match pause, every key", {"C:\\SIXTY.TXT", "\"hit\"", "-tp", "/C:\\OUT.TXT"}, 1,
                 [](ScriptedBackend& m, const TempDrive&) {
                   atWaits(m, {"\r", " ", "\b", "\b", "\b", "\r", "a", std::string("\0H", 2), "\b", "\b", "\b", "\b",
                               "\b", "\b", "\b", " ", " ", "\r", "\r", "\x1B"});
                 }),
      txtfindRun("the text-match pause, BACKSPACE in small files read ahead", {"C:\\SMALL\\*.TXT", "\"hit\"", "-tp"}, 1,
                 [](ScriptedBackend& m, const TempDrive&) {
                   std::vector<std::string> keys;
                   for (int i = 0; i < 12; ++i) keys.insert(keys.end(), {"\b", "\b", "\b", "\r", "\b", "\r", "\r"});
                   keys.push_back("\x1B");
                   atWaits(m, keys);
                 }),
      txtfindRun("a file read in windows, screen off", {"C:\\HUGE.TXT", "\"hit\"", "//C:\\OUT.TXT"}, 0),
      txtfindRun("a file read in windows, BACKSPACE back across a window's edge", {"C:\\HUGE.TXT", "\"hit\"", "-tp"}, 1,
                 [](ScriptedBackend& m, const TempDrive&) {
                   atWaits(m, {"\r", "\r", "\b", "\b", "\b", "\b", "\b", "\r", "\r", "\r", " ", " ", "\r", "\b", "\b",
                               "\r", "\r", "\r", "\r", "\r", "\r"});
                 }),
      txtfindRun("ESC while a file is read in windows", {"C:\\HUGE.TXT", "\"hit\"", "/C:\\OUT.TXT"}, 1,
                 [](ScriptedBackend& m, const TempDrive&) { m.pressKeyAtPiece("\x1B", 1, 9000); }),
      txtfindRun("a file read in windows with the page pause", {"C:\\HUGE.TXT", "\"piece 1\"", "-p", "/C:\\OUT.TXT"}, 1,
                 [pageKeys](ScriptedBackend& m, const TempDrive&) {
                   atWaits(m, pageKeys);
                   atWaits(m, {"\x1B"});
                 }),
      txtfindRun("a tree with the copy file inside it", {"C:\\T\\*.*", "\"zebra\"", "-r", "/C:\\T\\OUT.TXT"}),
      txtfindRun("a tree through a pipe, screen off", {"C:\\T\\*.TXT", "\"zebra\"", "-r", "//C:\\T\\A\\OUT.TXT"}, 0),
      // A clean file of the tree, looked at as the walk listed it, then
      // written to as the copy file: at its turn it holds the records.
      txtfindRun("a tree, screen off, whose copy file is one of its clean files",
                 {"C:\\T\\*.TXT", "\"zebra\"", "-r", "//C:\\T\\B\\OUT.TXT"}, 0),
      // A directory whose files were all found clean as the walk listed it
      // gains one that holds the text before its turn.
      txtfindRun("a tree, screen off, whose clean directory gains a file while it is searched",
                 {"C:\\T\\*.TXT", "\"zebra\"", "-r", "//C:\\OUT.TXT"}, 0,
                 [](ScriptedBackend& m, const TempDrive& d) {
                   m.runAtPiece(1, 1, [&d] { d.write("T/W/D3/NEW.TXT", "a new zebra\r\n"); });
                 }),
      txtfindRun("a tree of lower-case host names", {"C:\\LOW\\*.TXT", "\"zebra\"", "-r", "/C:\\OUT.TXT"}),
      txtfindRun("a tree of lower-case host names typed in lower case", {"C:\\low\\*.*", "\"zebra\"", "-r"}, 0),
      utf8Run("UTF-8: a tree of UTF-8 names and texts, through a pipe", {"C:\\U8\\*.*", "\"café\"", "-r", "/C:\\OUT.TXT"}, 0),
      utf8Run("UTF-8: the same on the screen with the page pause", {"C:\\U8\\*.*", "\"CAFÉ\"", "-r", "-p"}, 1),
      utf8Run("UTF-8: a text of letters beyond ASCII only", {"C:\\U8\\*.TXT", "\"привет\"", "-r"}, 1),
      txtfindRun("a search list", {"-C:\\L.LST", "\"zebra\"", "/C:\\OUT.TXT"}),
      txtfindRun("many files with the copy file among them", {"C:\\MANY\\*.TXT", "\"zebra\"", "/C:\\MANY\\F05.TXT"}),
      txtfindRun("a file large enough for windows that is the copy file", {"C:\\*.TXT", "\"hit\"", "/C:\\HUGE.TXT"}, 0),
      txtfindRun("a tree whose directory goes while it is searched", {"C:\\T\\*.TXT", "\"zebra\"", "-r"}, 1,
                 [](ScriptedBackend& m, const TempDrive& d) {
                   m.runAtPiece(2, 1, [&d] {
                     waitForReadAhead(d.host("T/X"), "NONE.TXT");  // listed ahead, on the fast way
                     unlink(d.host("T/X/OTHER.DAT").c_str());
                     rmdir(d.host("T/X").c_str());
                   });
                 }),
      txtfindRun("a tree whose directory is renamed and made again while it is searched", {"C:\\T\\*.TXT", "\"zebra\"", "-r"},
                 1, [](ScriptedBackend& m, const TempDrive& d) {
                   m.runAtPiece(1, 1, [&d] {
                     rename(d.host("T/A").c_str(), d.host("T/Q").c_str());
                     d.write("T/A/DEEP/NEW.TXT", "a new zebra, deep in the new A\r\n");
                   });
                 }),
      changingRun(),
      manyBlocksRun(),
      txtfindRun("a tree whose directory goes while it is walked", {"C:\\T\\*.TXT", "\"zebra\"", "-r"}, 1,
                 [](ScriptedBackend& m, const TempDrive& d) {
                   // At the walk's first directory of the second level: a
                   // directory of the same level, listed ahead on the fast way.
                   m.runAt(0, [&d] {
                     waitForReadAhead(d.host("T/Z"), "NONE.TXT");
                     unlink(d.host("T/Z/Z.TXT").c_str());
                     rmdir(d.host("T/Z").c_str());
                   });
                 }),
      txtfindRun("keys typed during the search", {"C:\\MANY\\*.TXT", "\"zebra\""}, 1,
                 [](ScriptedBackend& m, const TempDrive&) {
                   m.pressKeyAtPiece("a", 1, 1);
                   m.pressKeyAtPiece("b", 2, 1);
                   m.pressKeyAtPiece("\x1B", 20, 1);
                 }),
      // With the screen off a clean file read ahead is searched without an
      // open; one that a key meets is opened and searched piece by piece.
      txtfindRun("keys typed during a tree search, screen off", {"C:\\T\\*.TXT", "\"zebra\"", "-r", "//C:\\OUT.TXT"},
                 1,
                 [](ScriptedBackend& m, const TempDrive&) {
                   m.pressKeyAtPiece("a", 7, 1);
                   m.pressKeyAtPiece("b", 9, 1);
                   m.pressKeyAtPiece("\x1B", 16, 1);
                 }),
      txtfindRun("ESC within a file searched with the screen off", {"C:\\MANY\\*.TXT", "\"zebra\"", "//C:\\OUT.TXT"}, 1,
                 [](ScriptedBackend& m, const TempDrive&) {
                   m.pressKeyAtPiece("x", 3, 2);
                   m.pressKeyAtPiece("\x1B", 6, 3);
                 }),
      utf8Run("UTF-8: a tree through a pipe, screen off", {"C:\\U8\\*.*", "\"café\"", "-r", "//C:\\OUT.TXT"}, 0),
      txtfindpRun("txtfindp: the text-match pause, then a subdirectory search", [](ScriptedBackend& m, const TempDrive&) {
        typeAnswers(m, {"hit", "t", "C:\\PIECES.TXT", ""});
        atWaits(m, {"\r", "\b", "\b", "\r", "\r", "\r", "y"});
        typeAnswers(m, {"zebra", "p", "C:\\T\\*.* /r", "C:\\T\\OUT.TXT"});
        atWaits(m, {"x", "x", "x", "x", "y"});
        typeAnswers(m, {"zebra", "n", "C:\\T\\*.* /r", ""});
        atWaits(m, {"n"});
      }),
      txtfindpRun("txtfindp: a search list with the page pause", [](ScriptedBackend& m, const TempDrive&) {
        typeAnswers(m, {"zebra", "p", "-C:\\L.LST", "C:\\OUT.TXT"});
        atWaits(m, {"x", "x", "x", "x", "x", "x", "n"});
      }),
  };
}

}  // namespace

TEST(Twins, theFastWayShowsAndLeavesWhatThePlainWayDoes) {
  for (const TwinRun& twin : twinRuns()) {
    RunRecord plain = makeRun(twin, 0);
    // With no thread, one, two, ten (two of them reading only groups of
    // files), and as many as the host allows.
    for (int threads : {0, 1, 2, 10, -1}) {
      RunRecord fast = makeRun(twin, 1, threads);
      EXPECT_EQ(differenceFromPlain(twin, fast), "") << twin.name << ", threads " << threads;
    }
    // The looks at a walk's files made only as the search comes near their
    // directories, and only at their turns.
    for (int searchQueues : {1, 0}) {
      setLookQueues(0, searchQueues);
      RunRecord later = makeRun(twin, 1, 2);
      setLookQueues(1, 1);
      EXPECT_EQ(differenceFromPlain(twin, later), "") << twin.name << ", looks queued " << (searchQueues ? "by the search" : "by none");
    }
    // Threads that share the program's descriptors (a host that gives them
    // no table of their own).
    RunRecord shared = makeRun(twin, 1, 2, 0);
    EXPECT_EQ(differenceFromPlain(twin, shared), "") << twin.name << ", threads sharing descriptors";
    // The run went where it was meant to: it showed or recorded something.
    int recorded = 0;
    for (const auto& [name, bytes] : plain.files) recorded |= name.size() >= 7 && name.substr(name.size() - 7) == "OUT.TXT";
    EXPECT_TRUE(!plain.keyWaits.empty() || !plain.output.empty() || recorded || plain.last.cells[0].character != ' ')
        << twin.name;
  }
}
