// The byte loops sixteen bytes a step in the compiler's portable vector
// types, the pair filter 64 a step with AVX2 where the processor has it;
// a scalar loop takes what is left over.
#include "base/byte_vectors.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// Works through byte buffers in fixed-size steps to upper-case, blank, classify, copy or search
// them. The transforming loops turn comparisons into lane masks and make each output byte by mask
// arithmetic, without a branch. Their leftover tail is done by redoing the last sixteen bytes of
// the buffer, which takes a count of sixteen or more; shorter buffers go byte by byte. The pair
// search does not overlap its steps, since a second look would report an offset twice, and leaves
// its tail to a scalar loop.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

Bytes16 load(const unsigned char* p) {
  Bytes16 v;
  // memcpy lets `p` have any alignment; reading through a Bytes16 pointer would assume a multiple
  // of sixteen.
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store(unsigned char* p, Bytes16 v) { std::memcpy(p, &v, sizeof v); }

// A comparison of byte vectors gives 0 or -1 in each lane; as bytes, a mask.
template <class Mask>
Bytes16 asBytes(Mask m) {
  return reinterpret_cast<Bytes16>(m);
}


}  // namespace

// ORs every input byte into one value, whose top bit then tells whether any byte was 80h or more.
// Bytes seen twice in the overlap do not change an OR.
bool foldPlainLetters(const unsigned char* from, size_t count, unsigned char* to) {
  Bytes16 seen{};
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    Bytes16 v = load(from + i);
    seen |= v;
    // Unsigned wrap lets one comparison test both ends: 'a' gives 0 and 'z' 25, while 'A' (41h -
    // 61h) wraps to E0h and fails.
    Bytes16 letter = asBytes(static_cast<Bytes16>(v - 'a') < 26);
    store(to + i, v - (letter & 32));
  }
  // With count 20 the loop stops at i = 16 and this step covers bytes 4 to 19. Under sixteen
  // bytes, from + count - 16 would point before the buffer.
  if (i < count && count >= 16) {
    // The last sixteen bytes again, overlapping: folding twice is folding once.
    Bytes16 v = load(from + count - 16);
    seen |= v;
    Bytes16 letter = asBytes(static_cast<Bytes16>(v - 'a') < 26);
    store(to + count - 16, v - (letter & 32));
    i = count;
  }
  unsigned char high = 0;
  for (size_t k = 0; k < 16; ++k) high |= seen[k];
  for (; i < count; ++i) {
    unsigned char c = from[i];
    high |= c;
    to[i] = static_cast<unsigned char>(c - 'a') < 26 ? c - 32 : c;
  }
  return (high & 0x80) != 0;
}

void blankControlBytes(const unsigned char* from, size_t count, unsigned char* to) {
  auto blank16 = [&](size_t at) {
    Bytes16 v = load(from + at);
    // 00h - 1 wraps to FFh, so 00h is kept; 01h to 0Eh give 0 to 0Dh and match, and 0Fh gives 0Eh
    // and does not.
    Bytes16 control = asBytes(static_cast<Bytes16>(v - 1) < 0x0E) | asBytes(v == 0x1A);
    store(to + at, (v & ~control) | (control & ' '));
  };
  size_t i = 0;
  for (; i + 16 <= count; i += 16) blank16(i);
  if (i < count && count >= 16) {
    blank16(count - 16);  // overlapping: a blank byte stays blank
    return;
  }
  for (; i < count; ++i) {
    unsigned char c = from[i];
    to[i] = static_cast<unsigned char>(c - 1) < 0x0E || c == 0x1A ? ' ' : c;
  }
}

bool plainAscii(const unsigned char* from, size_t count, int orNul) {
  // One test for the lot: the loop is vectorized.
  unsigned char any = 0;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char c = from[i];
    // 20h to 7Eh become 0 to 5Eh; 7Fh gives 5Fh and control bytes wrap to E0h or more. The result
    // is gathered without leaving early, and an empty input counts as plain.
    any |= static_cast<unsigned char>(static_cast<unsigned char>(c - 0x20) >= 0x5F && !(orNul && c == 0));
  }
  return any == 0;
}

bool copyPlainAsciiOrNul(const unsigned char* from, size_t count, unsigned char* to) {
  Bytes16 other{};
  size_t i = 0;
  auto copy16 = [&](size_t at) {
    Bytes16 v = load(from + at);
    Bytes16 nul = asBytes(v == 0);
    // 00h - 20h wraps to E0h and would count as not plain, so the 00h lanes are taken out again.
    other |= asBytes(static_cast<Bytes16>(v - 0x20) >= 0x5F) & ~nul;
    // A lane with `nul` set holds 0, so the OR makes it exactly 20h; other lanes are ORed with 0
    // and stay.
    store(to + at, v | (nul & ' '));
  };
  for (; i + 16 <= count; i += 16) copy16(i);
  if (i < count && count >= 16) {
    copy16(count - 16);  // overlapping: a space stays a space
    i = count;
  }
  // (Two words, not sixteen bytes: this runs once for every line shown.)
  uint64_t halves[2];
  std::memcpy(halves, &other, sizeof halves);
  unsigned char any = (halves[0] | halves[1]) != 0;
  for (; i < count; ++i) {
    unsigned char c = from[i];
    if (static_cast<unsigned char>(c - 0x20) >= 0x5F && c != 0) any = 1;
    to[i] = c ? c : ' ';
  }
  return any == 0;
}

namespace {

// Sixteen bytes a step in the portable vector types: any processor.
void findBytePairsPortable(const unsigned char* data, size_t count, unsigned char a, unsigned char otherA,
                           size_t distance, unsigned char b, unsigned char otherB, std::vector<uint32_t>& found) {
  // Pairs start below `last`, so a load of sixteen at i + distance ends no later than `count`
  // while i + 16 <= last.
  const size_t last = count - distance;
  size_t i = 0;
  for (; i + 16 <= last; i += 16) {
    Bytes16 first = load(data + i);
    Bytes16 second = load(data + i + distance);
    Bytes16 hit = asBytes((first == a) | (first == otherA)) & asBytes((second == b) | (second == otherB));
    uint64_t words[2];
    std::memcpy(words, &hit, sizeof words);
    for (int w = 0; w < 2; ++w)
      for (uint64_t bits = words[w]; bits;) {
        // A hit lane is eight set bits. With the low byte first in memory, a hit in lane 2 starts
        // at bit 16, and 16 / 8 gives the lane back.
        int lane = __builtin_ctzll(bits) / 8;
        found.push_back(uint32_t(i + size_t(w) * 8 + size_t(lane)));
        // The whole byte is cleared: dropping a single bit would push the same offset again.
        bits &= ~(uint64_t(0xFF) << (lane * 8));
      }
  }
  for (; i < last; ++i) {
    unsigned char x = data[i];
    unsigned char y = data[i + distance];
    if ((x == a || x == otherA) && (y == b || y == otherB)) found.push_back(uint32_t(i));
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The lanes of the 32 bytes at `p` that start a pair.
__attribute__((target("avx2"), always_inline)) inline __m256i pairHits(const unsigned char* p, size_t distance,
                                                                      __m256i wantA, __m256i wantOtherA,
                                                                      __m256i wantB, __m256i wantOtherB) {
  __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + distance));
  return _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, wantA), _mm256_cmpeq_epi8(x, wantOtherA)),
                          _mm256_or_si256(_mm256_cmpeq_epi8(y, wantB), _mm256_cmpeq_epi8(y, wantOtherB)));
}

// With AVX2, chosen at start where the processor has it.
__attribute__((target("avx2"))) void findBytePairsAvx2(const unsigned char* data, size_t count, unsigned char a,
                                                       unsigned char otherA, size_t distance, unsigned char b,
                                                       unsigned char otherB, std::vector<uint32_t>& found) {
  const size_t last = count - distance;
  const __m256i wantA = _mm256_set1_epi8(char(a));
  const __m256i wantOtherA = _mm256_set1_epi8(char(otherA));
  const __m256i wantB = _mm256_set1_epi8(char(b));
  const __m256i wantOtherB = _mm256_set1_epi8(char(otherB));
  size_t i = 0;
  // Sixty-four bytes a step; a step without a pair costs one test.
  for (; i + 64 <= last; i += 64) {
    __m256i low = pairHits(data + i, distance, wantA, wantOtherA, wantB, wantOtherB);
    __m256i high = pairHits(data + i + 32, distance, wantA, wantOtherA, wantB, wantOtherB);
    __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    // One bit per lane. The cast to uint32_t comes before the widening, since a hit in lane 31
    // makes the int negative and its sign would fill the upper half.
    uint64_t mask = uint64_t(uint32_t(_mm256_movemask_epi8(low))) |
                    uint64_t(uint32_t(_mm256_movemask_epi8(high))) << 32;
    // mask & (mask - 1) drops the lowest set bit, so offsets go out in ascending order: i = 64
    // with bits 3 and 40 gives 67 and 104.
    for (; mask; mask &= mask - 1) found.push_back(uint32_t(i + size_t(__builtin_ctzll(mask))));
  }
  for (; i + 32 <= last; i += 32) {
    for (uint32_t mask = uint32_t(_mm256_movemask_epi8(pairHits(data + i, distance, wantA, wantOtherA, wantB,
                                                                wantOtherB)));
         mask; mask &= mask - 1)
      found.push_back(uint32_t(i + size_t(__builtin_ctz(mask))));
  }
  for (; i < last; ++i) {
    unsigned char x = data[i];
    unsigned char y = data[i + distance];
    if ((x == a || x == otherA) && (y == b || y == otherB)) found.push_back(uint32_t(i));
  }
}

using PairsFinder = void (*)(const unsigned char*, size_t, unsigned char, unsigned char, size_t, unsigned char,
                             unsigned char, std::vector<uint32_t>&);
// Picked once at program start, so a search pays for an indirect call and not for a processor
// test.
const PairsFinder pairsFinder = __builtin_cpu_supports("avx2") ? findBytePairsAvx2 : findBytePairsPortable;
#endif

}  // namespace

void findBytePairs(const unsigned char* data, size_t count, unsigned char a, unsigned char otherA,
                   size_t distance, unsigned char b, unsigned char otherB, std::vector<uint32_t>& found) {
  // No pair fits here, and the finders rely on this test: their count - distance would wrap to a
  // huge value.
  if (count <= distance) return;
#if defined(__x86_64__) && defined(__GNUC__)
  pairsFinder(data, count, a, otherA, distance, b, otherB, found);
#else
  findBytePairsPortable(data, count, a, otherA, distance, b, otherB, found);
#endif
}
