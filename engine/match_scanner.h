// The primitives of every search: case folding, blanking of control
// characters, occurrence search and count, and reading a file in pieces.
#pragma once

#include <cstdint>
#include <string>

/// Bytes in one piece of a searched file: one report line.
constexpr int pieceLength = 70;

/// `text` with a to z and the seven accented pairs of code page 437 upper-cased.
std::string foldCase(const std::string& text);

/// foldCase into `out`, whose room is used again.
void foldCaseInto(const std::string& text, std::string& out);

/// `text` with the bytes 01h to 0Eh and 1Ah replaced by blanks.
std::string blankControls(const std::string& text);

/// blankControls of `text`, in its own room.
void blankControlsInPlace(std::string& text);

/// The 1-based position of the first `pattern` in `text` at or after
/// `start`; 0 when none; `start` for an empty pattern (0 for an empty text
/// or a start beyond its end).
int findFrom(int start, const std::string& text, const std::string& pattern);

/// The number of non-overlapping occurrences of `pattern` in `text` that
/// begin at or before the position `startsWithin`; 0 for an empty pattern.
int countOccurrences(const std::string& text, const std::string& pattern, int startsWithin = 1 << 30);

/// `piece`, just read from the searched file, folded into `upper` together
/// with the bytes after it (read position unmoved) that an occurrence
/// beginning in it may run on into: `upper` may be longer than the piece.
/// With `blanked` 1 those bytes are blanked (blankControls) first, as the
/// context display blanks its pieces before it folds them.
void foldPieceInto(const std::string& piece, std::string& upper, int blanked = 0);

/// The next piece of the searched file (up to 70 bytes) at its read position.
std::string readChunk();

/// Whether the read position of the searched file is at its end.
bool atEnd();

/// Reads the next piece into `chunk` and sets `matchPos` (0 when the piece
/// does not hold the text). When the report line will be highlighted (a
/// screen, not switched off) it also folds the piece into `chunkUpper` and
/// counts the occurrences in `matchCount`; otherwise a piece that
/// piecesWithoutText has just shown to hold the text is not scanned, and
/// `matchPos` is only positive.
void scanOnePiece();

/// How many whole pieces from the read position on, among the bytes the
/// searched file has buffered, hold no occurrence of `searchText`; the
/// count stops at the first piece that holds one. 0 for an empty text.
int64_t piecesWithoutText();

/// With `on` 1, piecesWithoutText finds no run (0 always): every piece is
/// read and scanned on its own, the plain twin that the tests compare the
/// runs with.
void setPieceByPiece(int on);

/// The number of the look the read-ahead threads make for `searchText` in
/// the files they read whole, as piecesWithoutText would take it up for
/// the next file: 0 when piecesWithoutText would not (another text since,
/// no look, piece by piece).
uint64_t aheadLookInForce();

/// Has the read-ahead threads look for `searchText` in the files they read
/// whole from now on, where piecesWithoutText would take their look up: a
/// search calls it before it lets any file be read ahead.
void startLookingAhead();
