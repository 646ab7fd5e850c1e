// The folding, blanking, search and count primitives, and the cutting of a
// file into 70-byte pieces.
#include "engine/match_scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>

#include "disk/files.h"
#include "settings/run_settings.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

// Checks the byte primitives on literal strings, then the piece reader on files in a temporary
// drive. The PieceCutting tests install the scripted machine, write a file, open it under the
// searched file's number and read until atEnd. scanOnePiece takes its text from the shared
// settings and leaves its result there, so a test sets searchText, already in upper case, before
// it scans.
TEST(foldCase, foldsOnlyLettersAndTheSevenAccentedPairs) {
  EXPECT_EQ(foldCase("abc xyz ABC 09"), "ABC XYZ ABC 09");
  EXPECT_EQ(foldCase("\x84\x94\x81\x82\xA4\x86\x87"), "\x8E\x99\x9A\x90\xA5\x8F\x80");
  // à, â and the already upper-case letters stay as they are.
  EXPECT_EQ(foldCase("\x85\x83\x8E{}`"), "\x85\x83\x8E{}`");
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  int changed = 0;
  std::string folded = foldCase(every);
  for (int b = 0; b < 256; ++b) changed += folded[b] != every[b];
  // Counting over all 256 byte values catches a stray fold that the examples above would miss.
  EXPECT_EQ(changed, 26 + 7);
}

TEST(blankControls, blanksTheFifteenControlBytesOnly) {
  std::string every;
  for (int b = 0; b < 0x20; ++b) every += static_cast<char>(b);
  every += "\x7F\xFF";
  std::string expected = every;
  // These are fourteen bytes and 1Ah is the fifteenth; NUL, at index 0, must stay.
  for (int b = 1; b <= 0x0E; ++b) expected[b] = ' ';
  expected[0x1A] = ' ';
  EXPECT_EQ(blankControls(every), expected);
}

TEST(findFrom, followsItsRulesInOrder) {
  // Some cases sit where two rules meet: an empty text gives 0 even for an empty pattern, and so
  // does start 4 in the three bytes of ABC. The strings holding a NUL are built with a length, as
  // the literal alone would end there.
  struct Case {
    int start;
    std::string text, pattern;
    int expected;
  } cases[] = {
      {1, "", "", 0},          {1, "", "A", 0},          {4, "ABC", "", 0},
      {1, "ABC", "", 1},       {3, "ABC", "", 3},        {1, "XABC", "ABC", 2},
      {3, "XABC", "ABC", 0},   {2, "AAAA", "AA", 2},     {1, "ABAB", "AB", 1},
      {2, "ABAB", "AB", 3},    {1, "AB", "ABC", 0},      {1, std::string("A\0B", 3), std::string("\0B", 2), 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findFrom(c.start, c.text, c.pattern), c.expected)
        << c.start << " " << c.text << " " << c.pattern;
}

TEST(countOccurrences, countsWithoutOverlap) {
  EXPECT_EQ(countOccurrences("AAAA", "AA"), 2);
  // The search goes on after the whole hit, at position 3, where one A is too short to match.
  EXPECT_EQ(countOccurrences("AAA", "AA"), 1);
  EXPECT_EQ(countOccurrences("ABXAB", "AB"), 2);
  EXPECT_EQ(countOccurrences("ABC", ""), 0);
  EXPECT_EQ(countOccurrences("", "A"), 0);
}

TEST(foldCase, aTypedResumeMatchesBothCasesButNotThePlainLetters) {
  std::string answer = foldCase("r\x82sum\x82");
  EXPECT_EQ(answer, "R\x90SUM\x90");
  EXPECT_GT(findFrom(1, foldCase("my r\x82sum\x82 here"), answer), 0);
  EXPECT_GT(findFrom(1, foldCase("R\x90SUM\x90"), answer), 0);
  EXPECT_EQ(findFrom(1, foldCase("resume"), answer), 0);
  EXPECT_EQ(findFrom(1, foldCase("r\x82sum\x82"), foldCase("resume")), 0);
  EXPECT_EQ(findFrom(1, foldCase("\x85"), foldCase("a")), 0);
}

class PieceCutting : public ::testing::Test {
 protected:
  void SetUp() override { installScriptedMachine(); }
  std::vector<std::string> piecesOf(const std::string& bytes) {
    drive.write("F.BIN", bytes);
    openForReading(searchFile, "C:\\F.BIN");
    std::vector<std::string> pieces;
    for (;;) {
      // Reading comes before the end check, so an empty file gives one empty piece, not none.
      pieces.push_back(readChunk());
      if (atEnd()) break;
    }
    closeFile(searchFile);
    return pieces;
  }
  // The `matchPos` of each piece of a file of `bytes`, scanned in turn.
  std::vector<int> matchPositionsIn(const std::string& bytes) {
    drive.write("F.BIN", bytes);
    openForReading(searchFile, "C:\\F.BIN");
    std::vector<int> found;
    for (;;) {
      scanOnePiece();
      found.push_back(settings.scan.matchPos);
      if (atEnd()) break;
    }
    // Releases the number for the next call, as one test may scan several files in turn.
    closeFile(searchFile);
    return found;
  }
  TempDrive drive;
};

TEST_F(PieceCutting, givesPiecesOfSeventyBytesAndTheRemainder) {
  EXPECT_EQ(piecesOf(""), std::vector<std::string>{""});
  EXPECT_EQ(piecesOf(std::string(140, 'x')).size(), 2u);
  auto pieces = piecesOf(std::string(141, 'x'));
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[2], "x");
}

// An occurrence that runs on past its piece's end is found in the piece it
// begins in; one cut short by the end of the file is none.
TEST_F(PieceCutting, anOccurrenceAcrossABoundaryIsFoundInThePieceItBeginsIn) {
  settings.options.searchText = "ABC";
  auto search = [&](int offset) {
    std::string bytes(200, '.');
    // At offset 198 only two bytes are left to replace, so the string grows to 201 and the resize
    // drops the c.
    bytes.replace(offset, 3, "abc");
    bytes.resize(200);  // (cut short at the end)
    return matchPositionsIn(bytes);
  };
  EXPECT_EQ(search(68), (std::vector<int>{69, 0, 0}));
  EXPECT_EQ(search(69), (std::vector<int>{70, 0, 0}));
  EXPECT_EQ(search(67), (std::vector<int>{68, 0, 0}));
  // The pieces start at 0, 70 and 140, and positions count from 1: 138 - 70 + 1 = 69.
  EXPECT_EQ(search(138), (std::vector<int>{0, 69, 0}));
  EXPECT_EQ(search(197), (std::vector<int>{0, 0, 58}));
  EXPECT_EQ(search(198), (std::vector<int>{0, 0, 0}));
}

// A text longer than a piece runs on into the next one or two.
TEST_F(PieceCutting, aTextLongerThanAPieceIsFoundInThePieceItBeginsIn) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += char('A' + i % 26);
  settings.options.searchText = text;
  std::string bytes(400, '.');
  bytes.replace(100, text.size(), text);
  for (char& c : bytes) c = char(std::tolower(static_cast<unsigned char>(c)));  // (found in either case)
  // The text fills bytes 100 to 249, so it begins at 100 - 70 + 1 = 31 in the second piece. The
  // next two pieces hold only its middle and tail and give 0.
  EXPECT_EQ(matchPositionsIn(bytes), (std::vector<int>{0, 31, 0, 0, 0, 0}));
}

TEST_F(PieceCutting, aFileCutShortWhileItIsReadStillComesToItsEnd) {
  drive.write("F.BIN", std::string(600000, 'x'));
  openForReading(searchFile, "C:\\F.BIN");
  readChunk();
  ASSERT_EQ(truncate(drive.host("F.BIN").c_str(), 100000), 0);
  int pieces = 1;
  // The bound turns a scan that misses the end into a failure instead of a hang; even the uncut
  // 600,000 bytes make only 8,572 pieces.
  while (!atEnd() && pieces < 20000) {
    readChunk();
    ++pieces;
  }
  EXPECT_TRUE(atEnd());
  EXPECT_LT(pieces, 20000);
  closeFile(searchFile);
}
