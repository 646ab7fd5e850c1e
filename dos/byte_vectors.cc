// Sixteen bytes at a time, with the scalar rule for what is left over.
#include "dos/byte_vectors.h"

#include <cstring>

namespace {

typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// The copy through memcpy lets `p` have any alignment.
Bytes16 load(const unsigned char* p) {
  Bytes16 v;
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

// Folds only a to z, and returns whether any byte had its high bit set; such bytes are copied
// unchanged. `to` may equal `from`, since each block is loaded before it is stored.
bool foldPlainLetters(const unsigned char* from, size_t count, unsigned char* to) {
  Bytes16 seen{};
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    Bytes16 v = load(from + i);
    seen |= v;
    // The subtraction wraps, so one unsigned compare tests both ends: 'z' gives 25, 'A' gives 224.
    Bytes16 letter = asBytes(static_cast<Bytes16>(v - 'a') < 26);
    store(to + i, v - (letter & 32));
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
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    Bytes16 v = load(from + i);
    // Picks 01h to 0Eh and 1Ah; NUL wraps to 255 and so stays, as does 0Fh.
    Bytes16 control = asBytes(static_cast<Bytes16>(v - 1) < 0x0E) | asBytes(v == 0x1A);
    store(to + i, (v & ~control) | (control & ' '));
  }
  for (; i < count; ++i) {
    unsigned char c = from[i];
    to[i] = static_cast<unsigned char>(c - 1) < 0x0E || c == 0x1A ? ' ' : c;
  }
}

bool plainAsciiOrNul(const unsigned char* from, size_t count) {
  Bytes16 other{};
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    Bytes16 v = load(from + i);
    // Marks bytes outside 20h to 7Eh: 7Fh gives 5Fh, 1Fh wraps to FFh. NUL wraps too, hence its
    // exemption.
    other |= asBytes(static_cast<Bytes16>(v - 0x20) >= 0x5F) & ~asBytes(v == 0);
  }
  unsigned char any = 0;
  for (size_t k = 0; k < 16; ++k) any |= other[k];
  for (; i < count; ++i) {
    unsigned char c = from[i];
    if (static_cast<unsigned char>(c - 0x20) >= 0x5F && c != 0) any = 1;
  }
  // With `count` 0 nothing was marked, so the answer is true.
  return any == 0;
}
