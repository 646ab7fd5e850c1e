// The vector byte loops agree with the plain rules at every byte value and
// every length, tails included.
#include "base/byte_vectors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares the vector loops with the same rules written out byte by byte. Input for the first test
// steps by 7, which shares no factor with 256, so 256 bytes in a row hold every value once; it is
// folded, blanked and copied, the copy also in place. The second test sets the pair search against
// a plain loop over random letters.
std::string everyByteRepeated(size_t length, int shift) {
  std::string s(length, '\0');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 7 + shift) & 0xFF);
  return s;
}

const unsigned char* bytesOf(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

TEST(byteVectors, agreeWithThePlainRulesAtEveryByteAndLength) {
  // 15 takes the scalar loop alone, 16 one whole vector, and 17 a vector and the overlapping step.
  for (size_t length : {0u, 1u, 15u, 16u, 17u, 70u, 255u, 256u, 300u}) {
    // Other starting values let the short lengths meet different bytes: length 1 sees 00h, 25h,
    // 4Ah and so on.
    for (int shift = 0; shift < 256; shift += 37) {
      std::string in = everyByteRepeated(length, shift);
      std::string folded(length, '\0'), blanked(length, '\0'), copied(length, '\0');
      bool high = foldPlainLetters(bytesOf(in), length, reinterpret_cast<unsigned char*>(folded.data()));
      blankControlBytes(bytesOf(in), length, reinterpret_cast<unsigned char*>(blanked.data()));
      bool copiedPlain = copyPlainAsciiOrNul(bytesOf(in), length, reinterpret_cast<unsigned char*>(copied.data()));
      bool anyHigh = false, plain = true;
      for (size_t i = 0; i < length; ++i) {
        unsigned char c = in[i];
        anyHigh |= c >= 0x80;
        plain &= (c >= 0x20 && c <= 0x7E) || c == 0;
        EXPECT_EQ(static_cast<unsigned char>(folded[i]), c >= 'a' && c <= 'z' ? c - 32 : c);
        EXPECT_EQ(static_cast<unsigned char>(blanked[i]),
                  (c >= 1 && c <= 0x0E) || c == 0x1A ? ' ' : c);
        // `plain` covers the bytes up to i, so the copy is compared only before the first byte
        // that is not plain; past it the output is not promised.
        if (plain) {
          EXPECT_EQ(copied[i], c ? char(c) : ' ');
        }
      }
      EXPECT_EQ(high, anyHigh) << length;
      EXPECT_EQ(copiedPlain, plain) << length;
      // In place, as the pipe's output converts its lines.
      std::string inPlace = in;
      auto* place = reinterpret_cast<unsigned char*>(inPlace.data());
      EXPECT_EQ(copyPlainAsciiOrNul(place, length, place), plain) << length;
      if (plain) {
        EXPECT_EQ(inPlace, copied) << length;
      }
    }
  }
  std::string text = "Plain text, with a 00h at the end.";
  // Makes 35 bytes: two whole steps cover 0 to 31, and the 00h at 34 falls to the overlapping step
  // from 19.
  text += '\0';
  std::string copied(text.size(), 'x');
  EXPECT_TRUE(copyPlainAsciiOrNul(bytesOf(text), text.size(), reinterpret_cast<unsigned char*>(copied.data())));
  EXPECT_EQ(copied, "Plain text, with a 00h at the end. ");
}

TEST(findBytePairs, findsEveryPairTheWayALoopDoes) {
  // Bytes from a small alphabet, so that pairs stand everywhere, in lengths
  // around the vector widths; each distance a search text can give.
  uint32_t state = 12345;
  std::string data(300, '\0');
  for (char& c : data) {
    state = state * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after a short
    // period.
    c = "aAbBcx"[(state >> 16) % 6];
  }
  for (size_t length : {0, 1, 31, 32, 33, 63, 64, 65, 100, 127, 128, 129, 300})
    for (size_t distance : {0, 1, 2, 31, 32, 33, 69}) {
      std::vector<uint32_t> expected;
      // Written as a sum, since length - distance would wrap when the distance is the greater.
      for (size_t p = 0; p + distance < length; ++p) {
        char x = data[p], y = data[p + distance];
        if ((x == 'a' || x == 'A') && (y == 'b' || y == 'B')) expected.push_back(uint32_t(p));
      }
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
      std::vector<uint32_t> found;
      findBytePairs(bytes, length, 'a', 'A', distance, 'b', 'B', found);
      EXPECT_EQ(found, expected) << length << " " << distance;
    }
}
