// The key decoder, from the bytes a terminal sends to the keys DOS gives.
#include "host/terminal_keys.h"

#include <gtest/gtest.h>

#include "base/charset.h"

using namespace std::string_literals;

namespace {

// One row of a table: the bytes sent and the keys expected from them, in order. An empty `keys`
// means the input is consumed yet yields nothing.
struct KeyCase {
  std::string input;
  std::vector<std::string> keys;
};

// Decodes `input` as if nothing followed it in time.
std::vector<std::string> decodeWhole(const std::string& input) {
  // With `inputEnded` 1 no tail may wait, so the decoder has to consume every byte, even of input
  // that gives no key. Tables that go through here check that as well as the keys.
  size_t used = 0;
  std::vector<std::string> keys = decodeKeys(input, 1, &used);
  EXPECT_EQ(used, input.size()) << "input left unconsumed";
  return keys;
}

// Makes raw bytes readable in a failure message: ESC [ A comes out as \x1B[A. The loop variable is
// unsigned so that 0xFF prints as two digits and is not sign-extended.
std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// EXPECT rather than ASSERT, so a failing row does not hide the rows after it.
void expectTable(const std::vector<KeyCase>& table) {
  for (const KeyCase& c : table) EXPECT_EQ(decodeWhole(c.input), c.keys) << "input " << shown(c.input);
}

TEST(KeyDecoder, ordinaryKeysArriveAsTheBytesTheyAre) {
  expectTable({
      {"a", {"a"}},
      {"Ab", {"A", "b"}},
      {" ", {" "}},
      {"\t", {"\t"}},
      {"\x03", {"\x03"}},
  });
}

TEST(KeyDecoder, enterAndBackspaceArriveAsThePcGivesThem) {
  expectTable({
      {"\r", {"\r"}},
      {"\n", {"\r"}},
      {"\x7F", {"\b"}},
      {"\x08", {"\b"}},
  });
}

TEST(KeyDecoder, escapeAloneIsEscapeOnceNothingFollows) {
  expectTable({
      {"\x1B", {"\x1B"}},
  });
}

// The NUL is built by count because a plain "\0" literal would convert to an empty string. Codes
// above 127, such as 165, go through the same cast to char as in the decoder, so the bytes compare
// equal.
std::string extendedKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Terminals send Alt with a key as ESC and that key.
TEST(KeyDecoder, escapeBeforeALetterIsAltWithThatLetterInEitherCase) {
  // Codes run on within each keyboard row: q is 16 and p, nine keys on, 25. The bottom row counts
  // from the backslash at 43, which puts z at 44.
  const std::vector<std::pair<char, int>> letters = {
      {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23}, {'o', 24},
      {'p', 25}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37},
      {'l', 38}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
  };
  ASSERT_EQ(letters.size(), 26u);
  for (const auto& [letter, scan] : letters) {
    char upper = static_cast<char>(letter - 'a' + 'A');
    EXPECT_EQ(decodeWhole("\x1B"s + letter), std::vector<std::string>{extendedKey(scan)}) << letter;
    EXPECT_EQ(decodeWhole("\x1B"s + upper), std::vector<std::string>{extendedKey(scan)}) << upper;
  }
}

TEST(KeyDecoder, escapeBeforeAnyOtherKeyIsAltWithThatKeysScanCode) {
  struct AltCase {
    std::string input;
    int scan;
  };
  // Literals such as "\x1B" "1" are split because a hex escape swallows every hex digit after it.
  // The top row counts from 120, so 9 is 120 + 8 = 128 and 0 is 129. Control bytes get 0x40 added
  // first: 0x1D becomes ], 16 + 11 = 27.
  const std::vector<AltCase> table = {
      {"\x1B" "1", 120}, {"\x1B" "9", 128}, {"\x1B" "0", 129}, {"\x1B-", 130}, {"\x1B=", 131},
      {"\x1B!", 120},  // Alt with a shifted key is Alt with the key
      {"\x1B)", 129}, {"\x1B_", 130}, {"\x1B+", 131},
      {"\x1B\r", 28}, {"\x1B\n", 28}, {"\x1B\x7F", 14}, {"\x1B\x08", 14}, {"\x1B\t", 165},
      {"\x1B[", 26}, {"\x1B{", 26}, {"\x1B]", 27}, {"\x1B;", 39}, {"\x1B:", 39}, {"\x1B'", 40},
      {"\x1B\"", 40}, {"\x1B`", 41}, {"\x1B~", 41}, {"\x1B\\", 43}, {"\x1B|", 43}, {"\x1B,", 51},
      {"\x1B<", 51}, {"\x1B.", 52}, {"\x1B/", 53}, {"\x1B?", 53}, {"\x1B ", 57},
      {"\x1BO", 24},  // ESC O with nothing after it in time: no SS3, Alt-O
      {"\x1B\x01", 30},  // Ctrl-Alt-A: the A key's Alt code
      {"\x1B\x1D", 27},
      // A character beyond ASCII: the key international keyboards add, and the whole character taken.
      {"\x1B\xC3\xA9", 86}, {"\x1B\xE2\x82\xAC", 86}, {"\x1B\xF0\x9F\x98\x80", 86},
  };
  for (const AltCase& c : table)
    EXPECT_EQ(decodeWhole(c.input), std::vector<std::string>{extendedKey(c.scan)}) << "input " << shown(c.input);
}

TEST(KeyDecoder, everyAsciiKeyAfterEscapeIsOneExtendedKeyAndNeverEscape) {
  // Starts at 0, which `altScan` turns into @, the shifted 2, hence 121. [ and O count as Alt keys
  // here only because nothing follows them.
  for (int b = 0; b < 0x80; ++b) {
    if (b == 0x1B) continue;
    std::string input = "\x1B"s + static_cast<char>(b);
    std::vector<std::string> keys = decodeWhole(input);
    // ASSERT, since the lines below index `keys[0]`, which must exist.
    ASSERT_EQ(keys.size(), 1u) << "input " << shown(input);
    EXPECT_EQ(keys[0].size(), 2u) << "input " << shown(input);
    EXPECT_EQ(keys[0][0], '\0') << "input " << shown(input);
    EXPECT_NE(keys[0][1], '\0') << "input " << shown(input);
  }
}

// The first ESC is given out alone and decoding resumes at the second, which can then open a
// sequence or an Alt key of its own. "\0-" is Alt-X: the minus sign is 45, two past the
// backslash's 43. The `s` suffix keeps the leading NUL in the expected strings.
TEST(KeyDecoder, escapeBeforeEscapeOrASequenceStaysEscape) {
  expectTable({
      {"\x1B\x1B", {"\x1B", "\x1B"}},
      {"\x1B\x1B[A", {"\x1B", "\0H"s}},
      {"\x1B\x1Bx", {"\x1B", "\0-"s}},
      {"\x1B\x1B\x1B", {"\x1B", "\x1B", "\x1B"}},
      {"\x1B[A" "\x1Bx", {"\0H"s, "\0-"s}},
      {"x\x1B", {"x", "\x1B"}},
      // What follows leads no character: ESC, and the byte passed over as anywhere.
      {"\x1B\xFFz", {"\x1B", "z"}},
      {"\x1B\xC3z", {"\x1B", "z"}},
  });
}

TEST(KeyDecoder, pageKeysArriveAsExtendedKeys) {
  expectTable({
      {"\x1B[5~", {"\0I"s}},
      {"\x1B[6~", {"\0Q"s}},
      {"\x1B[5;5~", {"\0I"s}},
  });
}

TEST(KeyDecoder, arrowsArriveInBothCursorModesAndWithModifiers) {
  expectTable({
      {"\x1B[A", {"\0H"s}},
      {"\x1B[B", {"\0P"s}},
      {"\x1B[C", {"\0M"s}},
      {"\x1B[D", {"\0K"s}},
      {"\x1BOA", {"\0H"s}},
      {"\x1BOD", {"\0K"s}},
      {"\x1B[1;5A", {"\0H"s}},
      {"\x1BO5B", {"\0P"s}},
  });
}

TEST(KeyDecoder, homeEndInsertAndDeleteArriveInEveryUsualForm) {
  expectTable({
      {"\x1B[H", {"\0G"s}},
      {"\x1BOH", {"\0G"s}},
      {"\x1B[1~", {"\0G"s}},
      {"\x1B[7~", {"\0G"s}},
      {"\x1B[F", {"\0O"s}},
      {"\x1B[4~", {"\0O"s}},
      {"\x1B[8~", {"\0O"s}},
      {"\x1B[2~", {"\0R"s}},
      {"\x1B[3~", {"\0S"s}},
  });
}

// F1 to F5 are numbered 11 to 15, but F6 starts at 17, so 21 is 64 + 4 = 68, the letter D.
TEST(KeyDecoder, functionKeysArriveWithTheirScanCodes) {
  expectTable({
      {"\x1BOP", {"\0;"s}},
      {"\x1BOS", {"\0>"s}},
      {"\x1B[1;2P", {"\0;"s}},
      {"\x1B[[A", {"\0;"s}},
      {"\x1B[[E", {"\0?"s}},
      {"\x1B[11~", {"\0;"s}},
      {"\x1B[15~", {"\0?"s}},
      {"\x1B[17~", {"\0@"s}},
      {"\x1B[21~", {"\0D"s}},
  });
}

// Dropping covers the sequence alone: the x after 200~ is still typed. ESC O x does give a key,
// the keypad's 8, at index 14 of the decoder's keypad string.
TEST(KeyDecoder, sequencesThatAreNoPcKeyAreDroppedWhole) {
  expectTable({
      {"\x1B[23~", {}},
      {"\x1B[I", {}},
      {"\x1B[?1;2c", {}},
      {"\x1B[200~x", {"x"}},
      {"\x1B[9A", {}},
      {"\x1BOx", {"8"}},
      {"\x1B[5", {}},
  });
}

TEST(KeyDecoder, aSequenceBrokenOffByAControlByteIsDroppedAndTheByteKept) {
  expectTable({
      {"\x1B[5\r", {"\r"}},
  });
}

// Relies on UTF-8 text being off. A character without a code page byte is consumed whole and gives
// no key.
TEST(KeyDecoder, typedCharactersArriveAsTheirCodePageBytes) {
  expectTable({
      {"\xC3\xA9", {"\x82"}},           // é
      {"\xC3\x87" "a", {"\x80", "a"}},  // Ç
      {"\xE2\x96\x91", {"\xB0"}},       // ░
      {"\xE2\x82\xAC", {}},             // € is not in the code page
      {"\xF0\x9F\x98\x80", {}},         // an emoji neither
      {"\xFFz", {"z"}},                 // not UTF-8 at all
      {"\xC3z", {"z"}},                 // a lead byte without its follower
  });
}

TEST(KeyDecoder, inUtf8TypedCharactersArriveAsTyped) {
  setUtf8Text(1);
  expectTable({
      {"\xC3\xA9", {"\xC3\xA9"}},                // é
      {"\xE2\x82\xAC" "a", {"\xE2\x82\xAC", "a"}},  // € and a
      {"\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80"}},  // an emoji
      {"\xFFz", {"z"}},                           // not UTF-8 at all
      {"\xC3z", {"z"}},                           // a lead byte without its follower
  });
  // The setting outlives this test, and the code page table above needs it off. EXPECT never
  // returns early, so this line is reached even after a failure.
  setUtf8Text(0);
}

TEST(KeyDecoder, anUnfinishedTailWaitsForMoreBytes) {
  struct TailCase {
    std::string input;
    std::vector<std::string> keys;
    size_t used;
  };
  // `used` stops before the first byte that must wait. For ESC ESC it is 1: the first is certainly
  // a key, while the second may still begin something.
  std::vector<TailCase> table = {
      {"\x1B", {}, 0},
      {"a\x1B", {"a"}, 1},
      {"\x1B[", {}, 0},
      {"\x1B[5", {}, 0},
      {"\x1B[1;5", {}, 0},
      {"\x1BO", {}, 0},
      {"\x1B[[", {}, 0},
      {"x\xC3", {"x"}, 1},
      {"\xE2\x96", {}, 0},
      {"\x1B\xC3", {}, 0},
      {"\x1B\xE2\x82", {}, 0},
      {"\x1B\x1B", {"\x1B"}, 1},
  };
  for (const TailCase& c : table) {
    // 99 matches no row, so a decoder that failed to set `used` would be caught.
    size_t used = 99;
    EXPECT_EQ(decodeKeys(c.input, 0, &used), c.keys) << "input " << shown(c.input);
    EXPECT_EQ(used, c.used) << "input " << shown(c.input);
  }
}

TEST(KeyDecoder, aSequenceSplitOverTwoReadsGivesOneKey) {
  std::vector<std::pair<std::string, std::string>> splits = {
      {"\x1B", "[5~"}, {"\x1B[", "6~"}, {"\x1B[1;", "5A"}, {"\xC3", "\xA9"}, {"\x1BO", "P"},
      {"\x1B", "x"}, {"\x1B\xC3", "\xA9"},
  };
  for (const auto& [first, second] : splits) {
    size_t used = 0;
    std::string pending = first;
    std::vector<std::string> keys = decodeKeys(pending, 0, &used);
    EXPECT_TRUE(keys.empty()) << shown(first);
    // Joins reads as a caller must: drop what was used, keep the rest and append the new bytes.
    // The second call still passes 0, showing that a finished key needs no timeout.
    pending = pending.substr(used) + second;
    keys = decodeKeys(pending, 0, &used);
    EXPECT_EQ(used, pending.size()) << shown(first + second);
    ASSERT_EQ(keys.size(), 1u) << shown(first + second);
    EXPECT_EQ(keys[0], decodeWhole(first + second)[0]);
  }
}

}  // namespace
