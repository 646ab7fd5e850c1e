// Byte loops of the scanner and of the plain output, many bytes a step:
// folding the plain letters and blanking the control characters of a
// piece, copying a plain line, and finding where a text may start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Writes `count` bytes of `from` to `to` with a to z upper-cased; returns
/// whether any byte is 80h or more (and may be an accented letter).
bool foldPlainLetters(const unsigned char* from, size_t count, unsigned char* to);

/// Writes `count` bytes of `from` to `to` with 01h to 0Eh and 1Ah blanked.
void blankControlBytes(const unsigned char* from, size_t count, unsigned char* to);

/// Writes `count` bytes of `from` to `to` with 00h as a space; returns
/// whether every byte is printable ASCII (20h to 7Eh) or 00h (when not, `to`
/// holds no glyphs and is to be written again). `to` may be `from`.
bool copyPlainAsciiOrNul(const unsigned char* from, size_t count, unsigned char* to);

/// Whether every byte of `from` (`count` bytes) is printable ASCII (20h to
/// 7Eh), or also 00h with `orNul` 1.
bool plainAscii(const unsigned char* from, size_t count, int orNul);

/// Appends to `found` every offset p in `data` (`count` bytes) at which
/// data[p] is `a` or `otherA` and data[p + distance] is `b` or `otherB`,
/// with p + distance inside `data`, in ascending order.
void findBytePairs(const unsigned char* data, size_t count, unsigned char a, unsigned char otherA,
                   size_t distance, unsigned char b, unsigned char otherB, std::vector<uint32_t>& found);

