// Whole command lines on files and names at the edges: one byte, exact
// multiples of a piece, texts as long as a piece and longer, every byte
// value, names with blanks or characters that code page 437 lacks, very
// long places and list lines.
#include <fcntl.h>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/cp437.h"
#include "cli/txtfind_run.h"
#include "disk/read_ahead.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

class EdgeCases : public ::testing::Test {
 protected:
  // Runs txtfind as through a pipe; the report lines after the header.
  std::vector<std::string> report(const std::vector<std::string>& arguments, int expectedStatus) {
    machine = &installScriptedMachine(0);
    EXPECT_EQ(runTxtfind(arguments), expectedStatus) << arguments[0];
    std::vector<std::string> lines;
    for (const std::string& line : machine->output)
      if (line.rfind("--  ", 0) == 0 || line.find("NOT FOUND") != std::string::npos) lines.push_back(line);
    return lines;
  }
  std::string allOutput() const {
    std::string joined;
    for (const std::string& line : machine->output) joined += line;
    return joined;
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(EdgeCases, filesAndTextsAtTheSizeOfAPiece) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += char(b);
  // The glyphs of bytes `from` to `to` (not included) of ALL.BIN.
  auto glyphs = [&](int from, int to) { return glyphsToUtf8((every + every).substr(from, to - from)); };
  drive.write("ONE.TXT", "x");
  drive.write("M140.TXT", std::string(69, '.') + "a" + std::string(69, '.') + "b");
  drive.write("Q140.TXT", std::string(140, 'q'));
  drive.write("ALL.BIN", every + every);
  const std::string q70(70, 'q');
  struct Case {
    std::string file, text;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {"ONE.TXT", "X", 0, {"--  x "}},
      // The last byte of the last whole piece; no empty piece after it.
      {"M140.TXT", "b", 0, {"--  " + std::string(69, '.') + "b "}},
      {"Q140.TXT", std::string(70, 'Q'), 0, {"--  " + q70 + " ", "--  " + q70 + " "}},
      // Bytes past 7Fh, in the text and in the file (pieces start at 0, 70,
      // ... of the 512 bytes); control bytes show blank.
      {"ALL.BIN", "\x7F\x80\x81", 0, {"--  " + glyphs(70, 140) + " ", "--  " + glyphs(350, 420) + " "}},
      {"ALL.BIN", "\xFE\xFF", 0,
       {"--  " + glyphs(210, 256) + std::string(15, ' ') + glyphs(15, 24) + " ", "--  " + glyphs(490, 512) + " "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = report({"C:\\" + c.file, "\"" + c.text + "\""}, c.status);
    EXPECT_EQ(lines, c.lines) << c.file << " " << c.text.size();
  }
  // Longer than a piece: found in the piece it begins in, running on into
  // the next; none begins in the second, whose bytes up to the end are
  // one too few.
  EXPECT_EQ(report({"C:\\Q140.TXT", "\"" + std::string(71, 'q') + "\""}, 0),
            (std::vector<std::string>{"--  " + q70 + " "}));
  report({"C:\\Q140.TXT", "\"" + std::string(141, 'q') + "\""}, 1);
  EXPECT_NE(allOutput().find(std::string(141, 'Q') + " --NOT FOUND"), std::string::npos);
}

TEST_F(EdgeCases, namesWithBlanksAndWithCharactersCodePage437Lacks) {
  drive.write("N/A B.TXT", "main blank");
  drive.write("N/\xE6\x97\xA5\xE6\x9C\xAC.TXT", "main nihon");
  drive.write("L.LST", "C:\\N\\A B.TXT\r\nC:\\N\\??.TXT\r\n");
  auto headers = [&] { return fileHeaders(machine->output); };
  report({"C:\\N\\*.TXT", "\"main\""}, 0);
  // A character the code page lacks is shown as "?", so the name can be typed back.
  EXPECT_EQ(headers(), (std::vector<std::string>{"C:\\N\\??.TXT", "C:\\N\\A B.TXT"}));
  report({"-C:\\L.LST", "\"main\""}, 0);
  EXPECT_EQ(headers(), (std::vector<std::string>{"C:\\N\\A B.TXT", "C:\\N\\??.TXT"}));
  report({"C:\\N\\??.TXT", "\"nihon\""}, 0);
  EXPECT_EQ(headers(), std::vector<std::string>{"C:\\N\\??.TXT"});
  // A first argument with a blank, the rest following it, is the whole place.
  report({"C:\\N\\A B.TXT", "\"main\""}, 0);
  EXPECT_EQ(headers(), std::vector<std::string>{"C:\\N\\A B.TXT"});
  report({"C:\\N\\*.TXT", "\"main\"", "/C:\\MY COPY.TXT"}, 0);
  EXPECT_TRUE(drive.exists("MY"));  // a copy-file name still ends at its first blank
  // Typed as one argument, the command line keeps the rule that a blank ends the place.
  report({"C:\\N\\A B.TXT \"main\""}, 2);
  EXPECT_EQ(machine->output, std::vector<std::string>{"C:\\N\\A DOES NOT EXIST OR IS NOT A FILE"});
}

// A backslash in a host name, of a file or of a directory, is shown as "?"
// and found again from it: a tree that holds one is searched to its end.
TEST_F(EdgeCases, hostNamesHoldingABackslashAreSearched) {
  drive.write("T/a\\b.txt", "main one");
  drive.write("T/x\\y/in.txt", "main two");
  drive.write("T/z.txt", "main three");
  report({"C:\\T\\*.*", "\"main\"", "-r"}, 0);
  EXPECT_EQ(fileHeaders(machine->output),
            (std::vector<std::string>{"C:\\T\\A?B.TXT", "C:\\T\\Z.TXT", "C:\\T\\X?Y\\IN.TXT"}));
  EXPECT_EQ(report({"C:\\T\\A?B.TXT", "\"main\""}, 0), std::vector<std::string>{"--  main one "});
}

// Two host names that DOS would clean to one ("apache" and "apache.") are
// both searched, a tree under each too.
TEST_F(EdgeCases, namesCleanedAlikeAreEachSearched) {
  drive.write("T/apache/x.txt", "main one");
  drive.write("T/apache./y.txt", "main two");
  drive.write("T/n.txt", "main three");
  drive.write("T/n.txt.", "main four");
  report({"C:\\T\\*.*", "\"main\"", "-r"}, 0);
  EXPECT_EQ(fileHeaders(machine->output), (std::vector<std::string>{"C:\\T\\N.TXT", "C:\\T\\N.TXT.",
                                                                     "C:\\T\\APACHE.\\Y.TXT",
                                                                     "C:\\T\\APACHE\\X.TXT"}));
}

// A directory whose path is longer than the host takes is no directory gone:
// the tree search names it and, having found nothing, does not say "not
// found" (status 2).
TEST_F(EdgeCases, aTreeDeeperThanTheHostsPathsIsNamedNotPassedOver) {
  const std::string name(200, 'd');
  int at = open(drive.host("").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(at, 0);
  ASSERT_EQ(mkdirat(at, "T", 0755), 0);
  for (int level = 0; level <= 22; ++level) {
    const char* next = level == 0 ? "T" : name.c_str();
    if (level > 0) {
      ASSERT_EQ(mkdirat(at, next, 0755), 0);
    }
    int below = openat(at, next, O_RDONLY | O_DIRECTORY);
    close(at);
    ASSERT_GE(below, 0);
    at = below;
  }
  int file = openat(at, "Z.TXT", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, "main deep", 9), 9);
  close(file);
  close(at);
  report({"C:\\T\\*.*", "\"main\"", "-r"}, 2);
  ASSERT_EQ(machine->errors.size(), 1u);
  EXPECT_NE(machine->errors[0].find(": File name too long"), std::string::npos) << machine->errors[0];
}

// A file whose host gives it no length (the pseudo-files of /proc say 0
// bytes and hold text) is searched to its end: named, read ahead in a tree
// or not, with threads and without.
TEST_F(EdgeCases, aFileTheHostGivesNoLengthIsSearchedToItsEnd) {
  struct stat info;
  std::string content;
  if (FILE* in = fopen("/proc/version", "rb")) {
    char block[4096];
    for (size_t got; (got = fread(block, 1, sizeof block, in)) > 0;) content.append(block, got);
    fclose(in);
  }
  if (stat("/proc/version", &info) != 0 || info.st_size != 0 || content.size() < 100 ||
      content.find('"') != std::string::npos)
    GTEST_SKIP() << "no /proc/version of no length and some 100 bytes";
  // (Enough directories before it for threads to read it ahead.)
  for (int d = 1; d <= 60; ++d) drive.write("T/D" + std::to_string(d) + "/A.TXT", "nothing");
  ASSERT_EQ(symlink("/proc/version", drive.host("T/D50/VERSION.TXT").c_str()), 0);
  // Its last bytes, in its last piece: beyond the first one.
  const size_t last = content.find_last_not_of(" \n") + 1;
  const std::string text = content.substr(last - 8, 8);
  std::string piece = content.substr((last - 8) / 70 * 70, 70);
  std::replace(piece.begin(), piece.end(), '\n', ' ');
  for (int threads : {0, 2}) {
    setReadAheadThreads(threads);
    for (const char* place : {"C:\\T\\D50\\VERSION.TXT", "C:\\T\\*.*"}) {
      std::vector<std::string> arguments{place, "\"" + text + "\""};
      if (place[5] == '*') arguments.push_back("-r");
      std::vector<std::string> lines = report(arguments, 0);
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& line) { return line.rfind("--  " + piece, 0) == 0; }),
                1)
          << threads << " " << place;
    }
  }
  setReadAheadThreads(-1);
}

TEST_F(EdgeCases, veryLongPlacesCopyFileNamesAndListLines) {
  drive.write("N/A.TXT", "main street");
  report({"C:\\" + std::string(300, 'D') + "\\X.TXT", "\"main\""}, 2);
  EXPECT_EQ(machine->output, std::vector<std::string>{"PATH NOT FOUND - PLEASE CHECK"});
  report({"C:\\N\\" + std::string(300, 'D') + "*.TXT", "\"main\""}, 2);
  EXPECT_NE(allOutput().find(std::string(300, 'D') + "*.TXT DOES NOT EXIST OR IS NOT A FILE"), std::string::npos);
  report({"C:\\N\\A.TXT", "\"main\"", "/C:\\" + std::string(300, 'O')}, 2);
  ASSERT_EQ(machine->errors.size(), 1u);
  EXPECT_EQ(machine->errors[0], "txtfind: C:\\" + std::string(300, 'O') + ": File name too long");
  // A list line of 100,000 bytes is one missing entry; the list goes on.
  drive.write("L.LST", std::string(100000, 'Z') + "\r\nC:\\N\\A.TXT\r\n");
  EXPECT_EQ(report({"-C:\\L.LST", "\"main\""}, 0), std::vector<std::string>{"--  main street "});
  EXPECT_NE(allOutput().find(std::string(100000, 'Z') + " DOES NOT EXIST OR IS NOT A FILE"), std::string::npos);
}

TEST_F(EdgeCases, aSubdirectoryPlaceHoldingALineEndOrCtrlZIsRefused) {
  // Written into the lists, such a place would split into others: a bare
  // "*" among them matches the copy file, whose record then feeds itself.
  drive.write("N/A.TXT", "main street");
  drive.write("N/SUB/B.TXT", "main road");
  for (const std::string breaker : {"\r", "\n", "\x1A"}) {
    report({"C:\\N\\*.TXT" + breaker + "*", "\"main\"", "-r", "/C:\\OUT"}, 2);
    EXPECT_EQ(machine->errors,
              std::vector<std::string>{"txtfind: a place searched with its subdirectories cannot hold a CR, an LF or a Ctrl-Z"});
    for (const char* list : {"DRCT$$$$.DAT", "DRCT$$$2.DAT", "DRCT$$$3.DAT"}) EXPECT_FALSE(drive.exists(list)) << list;
    EXPECT_EQ(drive.read("OUT").find("FILE:"), std::string::npos);
  }
}

}  // namespace
