// A large file read ahead in windows on other threads while the program
// searches the window before: each window's bytes, read by a thread, and
// the pieces that hold the text, as the thread's look found them. The
// program takes the windows in the order it reads the file, so nothing it
// shows or records changes; the threads only save it the reading and the
// look. One file at a time has its windows read: the one the program reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/read_ahead.h"

/// Bytes of a window: a whole number of the pieces a search looks at (70
/// bytes), so that a window's look finds what the program's would from the
/// window's start; about 128 KiB (eight windows of 128 KiB on four threads
/// read a 256 MiB file as fast as six of 256 KiB, in less memory).
constexpr int64_t windowBytes = 70 * 1872;

/// A file at least this long is read in windows; a shorter one the program
/// reads itself.
constexpr int64_t windowedFileBytes = 4 * windowBytes;

/// One window of a file, as a thread read it.
struct ReadWindow {
  int64_t start = 0;   ///< its offset in the file, a multiple of windowBytes
  std::string bytes;   ///< what the read brought: fewer than windowBytes only at the end it found
  int error = 0;       ///< the host's error when the read failed (then no bytes)
  uint64_t scanned = 0;        ///< the look that found `pieces` in `bytes`; 0 for none
  std::vector<int64_t> pieces;  ///< the starts, in the file, of the pieces that hold the text
};

/// Takes the window of open file `owner` (any number that names this open
/// of the file: the reads of one open are never taken for another) that
/// holds `position`, reading descriptor `fd`, `length` bytes long. The
/// windows are read from that one on; a position that is not in the next
/// window of the windows read so far starts them again there. 0 when no
/// window is read ahead (no threads, windows off, or the position is past
/// the length); then the program reads the file itself.
int takeWindow(uint64_t owner, int fd, int64_t length, int64_t position, ReadWindow& window);

/// Gives the bytes of a taken window back, for a later window to use.
void giveBackWindow(std::string bytes);

/// Stops reading windows, and waits for the reads under way: before the
/// descriptor they read is closed, and whenever the program waits (what is
/// taken after the wait is read after it, as the program's own read would).
void stopWindows();

/// Has the windows looked at with `look` and `text` from now on (as
/// setAheadLook; 0 and null: no look).
void setWindowLook(PieceLook look, std::shared_ptr<const void> text, uint64_t generation);

/// Whether large files are read in windows ahead (1, the default) or by
/// the program alone (0): the one-thread twin of the search.
void setReadWindows(int on);

/// Ends the windows' threads (at the end of a run).
void endWindows();
