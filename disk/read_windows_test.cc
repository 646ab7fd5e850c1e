// A large file read in windows on other threads gives the program the bytes
// its own reads would, wherever its position moves, and ends where a file
// cut short during the reading now ends.
#include "disk/read_windows.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "disk/files.h"
#include "tests/support/temp_drive.h"
#include "tests/support/varied_bytes.h"

namespace {

class Windows : public ::testing::Test {
 protected:
  void SetUp() override { setReadAheadThreads(3); }
  void TearDown() override {
    closeAllFiles();
    setReadAheadThreads(-1);
    setReadWindows(1);
  }
  TempDrive drive;
};

}  // namespace

TEST_F(Windows, giveTheFileBytesWhereverThePositionMoves) {
  const std::string bytes = variedBytes(size_t(windowBytes) * 9 + 1234);
  drive.write("HUGE.BIN", bytes);
  for (int on : {1, 0}) {
    setReadWindows(on);
    openForReading(2, "HUGE.BIN");
    // Forward in pieces of a search, back across a window's edge, far
    // ahead, back to the start, and out at the end.
    const int64_t positions[] = {0, 70, windowBytes - 70, windowBytes * 3 + 140, windowBytes * 2 - 5, windowBytes * 7,
                                 0, windowBytes * 9, windowBytes * 8 + 70};
    for (int64_t position : positions) {
      setFilePosition(2, position);
      const std::string got = readBytes(2, 300);
      EXPECT_EQ(got, bytes.substr(size_t(position), 300)) << "windows " << on << ", at " << position;
      std::string_view buffered = bufferedBytes(2);
      EXPECT_EQ(buffered, std::string_view(bytes).substr(size_t(position) + 300, buffered.size()))
          << "windows " << on << ", at " << position;
    }
    std::string whole;
    setFilePosition(2, 0);
    for (std::string piece; !(piece = readBytes(2, 70 * 1000)).empty();) whole += piece;
    EXPECT_TRUE(whole == bytes) << "windows " << on;
    closeFile(2);
  }
}

TEST_F(Windows, endWhereAFileCutShortNowEnds) {
  const std::string bytes = variedBytes(size_t(windowBytes) * 40);
  for (int64_t cut : {int64_t(0), windowBytes * 2 + 100, windowBytes * 30}) {
    drive.write("CUT.BIN", bytes);
    openForReading(2, "CUT.BIN");
    std::string got = readBytes(2, 1000);
    ASSERT_EQ(truncate(drive.host("CUT.BIN").c_str(), cut), 0);
    for (std::string piece; !(piece = readBytes(2, 70 * 500)).empty();) got += piece;
    // What was read ahead before the cut may be there; nothing else is.
    EXPECT_GE(got.size(), std::min<size_t>(size_t(cut), 1000)) << "cut at " << cut;
    EXPECT_TRUE(got == bytes.substr(0, got.size())) << "cut at " << cut;
    EXPECT_LE(got.size(), size_t(std::max(cut, int64_t(1000)) + windowBytes * 8)) << "cut at " << cut;
    closeFile(2);
  }
}
