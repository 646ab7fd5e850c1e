// The key decoder, from the bytes a terminal sends to the keys DOS gives.
#include "host/terminal_keys.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

struct KeyCase {
  std::string input;
  std::vector<std::string> keys;
};

// Decodes `input` as if nothing followed it in time.
std::vector<std::string> decodeWhole(const std::string& input) {
  size_t used = 0;
  std::vector<std::string> keys = decodeKeys(input, 1, &used);
  EXPECT_EQ(used, input.size()) << "input left unconsumed";
  return keys;
}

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
      {"\x1B\x1B", {"\x1B", "\x1B"}},
  });
}

TEST(KeyDecoder, escapeBeforeAnOrdinaryKeyIsEscapeThenThatKey) {
  expectTable({
      {"\x1Bx", {"\x1B", "x"}},
      {"\x1B\r", {"\x1B", "\r"}},
      {"\x1B[", {"\x1B", "["}},
      {"\x1BO", {"\x1B", "O"}},
      {"\x1B\x1B[A", {"\x1B", "\0H"s}},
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

TEST(KeyDecoder, anUnfinishedTailWaitsForMoreBytes) {
  struct TailCase {
    std::string input;
    std::vector<std::string> keys;
    size_t used;
  };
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
  };
  for (const TailCase& c : table) {
    size_t used = 99;
    EXPECT_EQ(decodeKeys(c.input, 0, &used), c.keys) << "input " << shown(c.input);
    EXPECT_EQ(used, c.used) << "input " << shown(c.input);
  }
}

TEST(KeyDecoder, aSequenceSplitOverTwoReadsGivesOneKey) {
  std::vector<std::pair<std::string, std::string>> splits = {
      {"\x1B", "[5~"}, {"\x1B[", "6~"}, {"\x1B[1;", "5A"}, {"\xC3", "\xA9"}, {"\x1BO", "P"},
  };
  for (const auto& [first, second] : splits) {
    size_t used = 0;
    std::string pending = first;
    std::vector<std::string> keys = decodeKeys(pending, 0, &used);
    EXPECT_TRUE(keys.empty()) << shown(first);
    pending = pending.substr(used) + second;
    keys = decodeKeys(pending, 0, &used);
    EXPECT_EQ(used, pending.size()) << shown(first + second);
    ASSERT_EQ(keys.size(), 1u) << shown(first + second);
    EXPECT_EQ(keys[0], decodeWhole(first + second)[0]);
  }
}

}  // namespace
