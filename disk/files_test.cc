// Tests of the numbered files: binary and text reading, writing, errors.
#include "disk/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "disk/dir_search.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_drive.h"
#include "tests/support/varied_bytes.h"


// Reads 614,407 bytes in pieces of four sizes and joins them. With 300,000 the pieces are 300,000,
// 300,000 and 14,407 bytes, then an empty one that ends the loop, so a short last piece still
// counts.
TEST(readBytes, givesTheFileBytesWhateverTheChunkSize) {
  TempDrive drive;
  const std::string bytes = variedBytes(600 * 1024 + 7);
  drive.write("BIG.BIN", bytes);
  for (int chunk : {1, 70, 4096, 300000}) {
    openForReading(2, "BIG.BIN");
    EXPECT_EQ(fileLength(2), int64_t(bytes.size()));
    std::string got;
    for (std::string piece; !(piece = readBytes(2, chunk)).empty();) got += piece;
    EXPECT_TRUE(got == bytes) << "chunk " << chunk;
    // The empty read at the end must not move the position past the length.
    EXPECT_EQ(filePosition(2), int64_t(bytes.size()));
    closeFile(2);
  }
}

TEST(setFilePosition, readsFromTheNewPositionBackwardsAndForwards) {
  TempDrive drive;
  const std::string bytes = variedBytes(600 * 1024);
  drive.write("BIG.BIN", bytes);
  openForReading(2, "BIG.BIN");
  // Two reads after each move: the second comes from the buffer the first filled.
  for (int64_t position : {0, 100, 262143, 262144, 10, 50, 262150, 614390, 300000, 5, 614400, 700000}) {
    setFilePosition(2, position);
    // substr throws for a start beyond the size, so 700000 needs the guard. A move past the end is
    // allowed: it reads nothing and the position stays at 700000.
    std::string expected = position < int64_t(bytes.size()) ? bytes.substr(position, 140) : "";
    std::string got = readBytes(2, 70);
    got += readBytes(2, 70);
    EXPECT_EQ(got, expected) << position;
    EXPECT_EQ(filePosition(2), position + int64_t(expected.size()));
  }
  closeFile(2);
}

TEST(readBytes, reachesPastFourGibibytes) {
  TempDrive drive;
  // The cast comes before the shift because 4 << 30 does not fit a 32-bit int.
  const int64_t fourGiB = int64_t(4) << 30;
  int fd = open(drive.host("HUGE.BIN").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // ftruncate sets the length without writing 4 GiB of data; the bytes never written read as
  // zeros.
  ASSERT_EQ(ftruncate(fd, fourGiB + 100), 0);
  ASSERT_EQ(pwrite(fd, "MARK", 4, fourGiB + 10), 4);
  close(fd);
  openForReading(2, "HUGE.BIN");
  EXPECT_EQ(fileLength(2), fourGiB + 100);
  // A position cut to 32 bits would be 10, where the file holds zeros, so finding the mark shows
  // that all 64 bits are kept.
  setFilePosition(2, fourGiB + 10);
  EXPECT_EQ(readBytes(2, 4), "MARK");
  EXPECT_EQ(filePosition(2), fourGiB + 14);
  closeFile(2);
}

TEST(openForAppending, createsTheFileAndOnlyAddsCrLfLines) {
  TempDrive drive;
  openForAppending(3, "LIST.TXT");
  writeLine(3, "one");
  closeFile(3);
  EXPECT_EQ(drive.read("LIST.TXT"), "one\r\n");
  // The lower-case name has to reach the existing LIST.TXT; the read below finds both lines in one
  // file.
  openForAppending(3, "list.txt");
  writeLine(3, "two");
  // File 3 is still open here, so the line is only sure to be on the host after the flush.
  flushFiles();
  EXPECT_EQ(drive.read("LIST.TXT"), "one\r\ntwo\r\n");
  writeLine(3, "");
  closeAllFiles();
  EXPECT_FALSE(fileIsOpen(3));
  EXPECT_EQ(drive.read("LIST.TXT"), "one\r\ntwo\r\n\r\n");
}

TEST(numberedFiles, openEveryNameTheDirectorySearchFindsAndCreateUnderTheCleanedName) {
  TempDrive drive;
  drive.write("LICENSES/BSD", "bsd");
  drive.write("LICENSES/END.", "end");
  drive.write("MANY/F0507.TXT", "f0507");
  // Pairs of a DOS name and the bytes it must lead to. Trailing dots and spaces do not count, so
  // the host file "END." answers to END with and without its dot.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\LICENSES\\BSD.", "bsd"},      {"C:\\LICENSES\\bsd. ", "bsd"},    {"C:\\LICENSES\\END.", "end"},
      {"C:\\LICENSES\\END", "end"},       {"C:\\MANY\\F0507.TXT ", "f0507"}, {"C:\\MANY\\f0507.txt  ", "f0507"},
  };
  for (const auto& [name, bytes] : cases) {
    // The directory search must find the name too, so that whatever a search returns can be
    // opened.
    EXPECT_NE(findFirstEntry(name, attrHidden), "") << name;
    openForReading(2, name);
    EXPECT_EQ(readBytes(2, 70), bytes) << name;
    closeFile(2);
  }
  // Listed as DOS lists it, without the dot, and opened by that name.
  EXPECT_EQ(findFirstEntry("C:\\LICENSES\\E*.*", attrHidden), "END");
  openForAppending(1, "C:\\TRAIL.TXT  ");
  writeLine(1, "kept");
  closeFile(1);
  EXPECT_EQ(drive.read("TRAIL.TXT"), "kept\r\n");
  EXPECT_FALSE(drive.exists("TRAIL.TXT  "));
}

TEST(writeLine, keepsEveryLineWhenTheyOutgrowTheBuffer) {
  TempDrive drive;
  drive.write("OUT.TXT", "old contents");
  openForWriting(3, "OUT.TXT");
  std::string expected;
  // Lines grow from no x to 149 and start again, so their ends fall at shifting offsets. With the
  // long line below, about 257,000 bytes are written in all.
  for (int i = 0; i < 2000; ++i) {
    std::string line = std::to_string(i) + std::string(i % 150, 'x');
    writeLine(3, line);
    expected += line + "\r\n";
  }
  writeLine(3, std::string(100000, 'y'));
  expected += std::string(100000, 'y') + "\r\n";
  closeFile(3);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
  EXPECT_TRUE(drive.read("OUT.TXT") == expected);
}

TEST(readLine, endsLinesAtCrLfCrOrLfAndTheFileAt1Ah) {
  struct Row { std::string bytes; std::vector<std::string> lines; };
  const std::string longLine(300000, 'L');
  // CR LF ends one line, but LF CR ends two, which gives the empty line in the second row. The
  // literal with 1Ah is split because the b after it would be taken as another hex digit.
  const std::vector<Row> rows = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"x\r", {"x"}},
      {"", {}},
      {"a\x1A" "b\r\n", {"a"}},
      {"\x1A", {}},
      {longLine + "\r\nend", {longLine, "end"}},
  };
  TempDrive drive;
  for (const Row& row : rows) {
    drive.write("T.TXT", row.bytes);
    openTextForReading(1, "T.TXT");
    std::vector<std::string> lines;
    while (!atEndOfText(1)) lines.push_back(readLine(1));
    EXPECT_TRUE(lines == row.lines) << row.bytes.substr(0, 20);
    // Reading on must fail for the empty file and after a 1Ah byte as well, where bytes may still
    // follow.
    EXPECT_EQ(errorOf([] { readLine(1); }), errorInputPastEnd);
    closeFile(1);
  }
}

TEST(numberedFiles, raiseTheirRunTimeErrors) {
  TempDrive drive;
  drive.write("A.TXT", "a");
  drive.makeDirectory("DIR");
  ASSERT_EQ(mkfifo(drive.host("PIPE").c_str(), 0644), 0);
  // Files 1 and 3 stay open through all the rows: the rows on wrong modes and on a number already
  // open depend on them.
  openForReading(1, "A.TXT");
  openForAppending(3, "OUT.TXT");
  struct Row { const char* what; std::function<void()> action; int error; };
  // Each action runs only when errorOf calls it. A directory gives a different error when opened
  // for reading than for appending.
  const std::vector<Row> rows = {
      {"read a number not open", [] { readBytes(4, 1); }, errorBadFileNumber},
      {"open number 0", [] { openForReading(0, "A.TXT"); }, errorBadFileNumber},
      {"open number 16", [] { openForReading(16, "A.TXT"); }, errorBadFileNumber},
      {"open an open number", [] { openForReading(1, "A.TXT"); }, errorFileAlreadyOpen},
      {"open a missing file", [] { openForReading(2, "NONE.TXT"); }, errorFileNotFound},
      {"open in a missing directory", [] { openForReading(2, "\\NONE\\A.TXT"); }, errorPathNotFound},
      {"open on an unmapped drive", [] { openForReading(2, "Q:A.TXT"); }, errorDiskNotReady},
      {"open a directory", [] { openForReading(2, "DIR"); }, errorPathFileAccess},
      {"open a FIFO", [] { openTextForReading(2, "PIPE"); }, errorPathFileAccess},
      {"append to a directory", [] { openForAppending(2, "DIR"); }, errorPathNotFound},
      {"read a line from a binary file", [] { readLine(1); }, errorBadFileMode},
      {"write a line to a reading file", [] { writeLine(1, "x"); }, errorBadFileMode},
      {"read bytes from an appending file", [] { readBytes(3, 1); }, errorBadFileMode},
      {"delete a missing file", [] { deleteFile("NONE.TXT"); }, errorFileNotFound},
  };
  for (const Row& row : rows) EXPECT_EQ(errorOf(row.action), row.error) << row.what;
  // The failed opens all used number 2; had one left it taken, later rows would meet
  // errorFileAlreadyOpen instead of their own error.
  EXPECT_FALSE(fileIsOpen(2));
  closeAllFiles();
}

TEST(numberedFiles, nameTheDosPathAndTheHostReasonInTheDetail) {
  TempDrive drive;
  try {
    openForReading(2, "none.txt");
    // Without this an open that raised nothing would pass the test unnoticed.
    FAIL() << "no error";
  } catch (const RunTimeError& error) {
    // The detail holds the full path with the name's case as the caller gave it, then the host's
    // text for the error.
    EXPECT_EQ(error.detail, "C:\\none.txt: No such file or directory");
  }
}

TEST(freeFileNumber, givesTheLowestFreeNumberUntilNoneIsLeft) {
  TempDrive drive;
  drive.write("A.TXT", "a");
  EXPECT_EQ(freeFileNumber(), 1);
  // One file may be open under several numbers at once; this takes all 15.
  for (int number = 1; number <= fileNumberLimit; ++number) openForReading(number, "A.TXT");
  EXPECT_EQ(errorOf([] { freeFileNumber(); }), errorTooManyFiles);
  closeFile(4);
  // Only 4 is free now, so the search must look below the numbers still in use.
  EXPECT_EQ(freeFileNumber(), 4);
  closeAllFiles();
}

TEST(deleteFile, removesTheFile) {
  TempDrive drive;
  drive.write("Gone.txt", "a");
  // The name differs in case from the host's Gone.txt, so the delete has to find the host's
  // spelling first.
  deleteFile("GONE.TXT");
  EXPECT_FALSE(drive.exists("Gone.txt"));
}
