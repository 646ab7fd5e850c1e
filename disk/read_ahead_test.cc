// Files read ahead on other threads: whatever the threads did, a search
// reports each file as it stands at its turn, in its order. Every test reads
// ahead on four threads, however many processors the machine has.
#include "disk/read_ahead.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/txtfind_run.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

std::string name(int i) {
  char text[16];
  snprintf(text, sizeof text, "F%03d.TXT", i);
  return text;
}

class WithThreads : public ::testing::Test {
 protected:
  void SetUp() override { setReadAheadThreads(4); }
  void TearDown() override { setReadAheadThreads(-1); }
};

class ReadAhead : public WithThreads {
 protected:
  void SetUp() override {
    WithThreads::SetUp();
    machine = &installScriptedMachine(0);
    for (int i = 0; i < 300; ++i) drive.write("D/" + name(i), i % 50 == 7 ? "a zebra here" : "nothing here");
  }
  // The lines of the report that name a file or hold the text.
  std::vector<std::string> reported() {
    std::vector<std::string> lines;
    for (const std::string& line : machine->output)
      if (line.rfind("FILE: ", 0) == 0 || line.rfind("--  ", 0) == 0) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> expected(const std::vector<int>& holding, const std::vector<std::string>& texts) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
      lines.push_back("FILE: C:\\D\\" + name(i));
      for (size_t k = 0; k < holding.size(); ++k)
        if (holding[k] == i) lines.push_back("--  " + texts[k] + " ");
    }
    return lines;
  }
  TempDrive drive;
  ScriptedBackend* machine = nullptr;
};

TEST_F(ReadAhead, aFileChangedOrReplacedAfterItWasReadAheadIsSearchedAsItWasRead) {
  machine->runAt(1, [this] {
    // Once the threads have read them: one changed in place, one replaced
    // by another file under its name. (Within the window, however soon the
    // program takes its first file.) A searcher reads a file once.
    ASSERT_TRUE(waitForReadAhead(drive.host("D"), name(100)));
    ASSERT_TRUE(waitForReadAhead(drive.host("D"), name(120)));
    drive.write("D/" + name(100), "now a zebra too");
    drive.write("D/NEW.TMP", "another zebra");
    rename(drive.host("D/NEW.TMP").c_str(), drive.host("D/" + name(120)).c_str());
  });
  EXPECT_EQ(runTxtfind({"C:\\D\\*.TXT", "\"zebra\""}), 0);
  std::vector<int> holding{7, 57, 107, 157, 207, 257};
  EXPECT_EQ(reported(), expected(holding, std::vector<std::string>(holding.size(), "a zebra here")));
}

TEST_F(ReadAhead, theCopyFileAmongTheFilesIsReadAtItsTurnWithAllThatWasWrittenToIt) {
  // Opened ahead as one of the directory's files (F0505.TXT comes after
  // F050.TXT), it holds by its turn the records of the 51 files before it.
  // The same run on the program's own thread alone says what it must hold.
  auto search = [this](int threads) {
    drive.write("D/F0505.TXT", "");
    setReadAheadThreads(threads);
    machine = &installScriptedMachine(0);
    int readAhead = 0;
    machine->runAt(1, [&] { readAhead = waitForReadAhead(drive.host("D"), "F0505.TXT"); });
    EXPECT_EQ(runTxtfind({"C:\\D\\*.TXT", "\"zebra\"", "/C:\\D\\F0505.TXT"}), 0);
    return std::make_pair(readAhead, machine->output);
  };
  auto [plainReadAhead, plain] = search(0);
  auto [fastReadAhead, fast] = search(4);
  EXPECT_FALSE(plainReadAhead);
  EXPECT_TRUE(fastReadAhead);
  EXPECT_EQ(fast, plain);
  auto header = std::find(plain.begin(), plain.end(), "FILE: C:\\D\\F0505.TXT");
  auto next = std::find(header, plain.end(), "FILE: C:\\D\\F051.TXT");
  EXPECT_GT(std::count_if(header, next, [](const std::string& l) { return l.rfind("--  ", 0) == 0; }), 50);
}

TEST_F(ReadAhead, aFileRemovedAfterItWasReadAheadIsStillSearchedAsItWasRead) {
  machine->runAt(1, [this] {
    ASSERT_TRUE(waitForReadAhead(drive.host("D"), name(200)));
    unlink(drive.host("D/" + name(200)).c_str());
  });
  EXPECT_EQ(runTxtfind({"C:\\D\\*.TXT", "\"zebra\""}), 0);
  EXPECT_TRUE(machine->errors.empty());
  std::vector<std::string> lines = reported();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FILE: C:\\D\\" + name(200)), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FILE: C:\\D\\" + name(201)), 1);
}

using ReadAheadListing = WithThreads;

TEST_F(ReadAheadListing, aDirectoryGoneAfterItWasListedAheadIsThePathErrorOfTheSearchAtItsTurn) {
  // What is shown must not depend on the threads: the existence check of a
  // tree list's entry is made at the entry's turn, as without them.
  TempDrive drive;
  ScriptedBackend& machine = installScriptedMachine(0);
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "a line without the word, " + std::to_string(i) + "\r\n";
  drive.write("T/ROOT.TXT", lines);
  drive.write("T/A/A.TXT", "a zebra");
  drive.write("T/X/OTHER.DAT", "no text file here");
  // (Z is walked after X, so that what was read of X for the walk is passed
  // and X is read ahead again for its search.)
  drive.write("T/Z/Z.TXT", "a zebra");
  // Directories unchanged for an hour: listings of them may be kept.
  struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const char* d : {"T", "T/A", "T/X", "T/Z"})
    ASSERT_EQ(utimensat(AT_FDCWD, drive.host(d).c_str(), hourAgo, 0), 0);
  machine.runAt(1, [&] {
    waitForReadAhead(drive.host("T/X"), "NONE.TXT");  // listed ahead
    unlink(drive.host("T/X/OTHER.DAT").c_str());
    rmdir(drive.host("T/X").c_str());
  });
  EXPECT_EQ(runTxtfind({"C:\\T\\*.TXT", "\"zebra\"", "-r"}), 2);
  ASSERT_FALSE(machine.output.empty());
  EXPECT_EQ(machine.output.back(), "PATH NOT FOUND - PLEASE CHECK");
  for (const std::string& line : machine.output) EXPECT_EQ(line.find("C:\\T\\X"), std::string::npos) << line;
}

// Files read ahead for the directories after the program's never keep its
// own from being read ahead: the window, full of theirs, still has room for
// the files of the directory the program is in.
using ReadAheadWindow = WithThreads;

TEST_F(ReadAheadWindow, theProgramsOwnDirectoryIsReadAheadWithTheWindowFullOfLaterOnes) {
  TempDrive drive;
  // 40 directories of 20 files, read with their listings: more than the
  // window holds.
  for (int d = 0; d < 40; ++d)
    for (int i = 0; i < 20; ++i) drive.write("L" + std::to_string(d) + "/" + name(i), "later");
  std::vector<std::string> own;
  for (int i = 0; i < 100; ++i) {
    drive.write("OWN/" + name(i), "the program's");
    own.push_back(name(i));
  }
  for (int d = 0; d < 40; ++d) readAheadDirectory(drive.host("L" + std::to_string(d)), "*.TXT");
  // Each read, or stopped by the window: either way, the files of the
  // first 13 directories fill it.
  for (int d = 0; d < 13; ++d) waitForReadAhead(drive.host("L" + std::to_string(d)), name(19));
  readAheadFiles(drive.host("OWN"), own);
  // (Its first group of files: the window is smaller under a low limit
  // of descriptors.)
  EXPECT_TRUE(waitForReadAhead(drive.host("OWN"), name(15)));
  stopReadAhead();
}

// TXTFIND_THREADS takes a whole number from 0 to 64 and nothing else; a
// value refused leaves the threads as they were.
TEST(readAheadThreadsFromEnvironment, takesOnlyAWholeCountFrom0To64) {
  const char* saved = getenv("TXTFIND_THREADS");
  const std::string before = saved ? saved : "";
  const auto refused = [](const std::string& value) {
    return "TXTFIND_THREADS: \"" + value + "\" is not a number of threads from 0 to 64";
  };
  struct Row {
    const char* value;  // null: unset
    int taken;          // -1: refused, or unset
    std::string line;
  };
  const Row rows[] = {
      {nullptr, -1, ""},        {"0", 0, ""},           {"8", 8, ""},         {"64", 64, ""},
      {"65", -1, refused("65")}, {"-1", -1, refused("-1")}, {"x", -1, refused("x")}, {"", -1, refused("")},
      {" 4", -1, refused(" 4")}, {"4x", -1, refused("4x")},
  };
  for (const Row& row : rows)
    for (int earlier : {0, 4}) {
      setReadAheadThreads(earlier);
      if (row.value)
        setenv("TXTFIND_THREADS", row.value, 1);
      else
        unsetenv("TXTFIND_THREADS");
      EXPECT_EQ(readAheadThreadsFromEnvironment(), row.line) << (row.value ? row.value : "unset");
      const int threads = row.taken >= 0 ? row.taken : earlier;
      EXPECT_EQ(readAheadAvailable(), threads > 0 ? 1 : 0) << (row.value ? row.value : "unset") << ", " << earlier;
    }
  if (saved)
    setenv("TXTFIND_THREADS", before.c_str(), 1);
  else
    unsetenv("TXTFIND_THREADS");
  setReadAheadThreads(-1);
}

}  // namespace
