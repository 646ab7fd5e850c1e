/*
 * Expands a seed into repeatable bytes.
 */
#include "tests/support/varied_bytes.h"

std::string variedBytes(size_t size, uint32_t seed) {
  std::string bytes(size, 0);
  uint32_t x = seed;
  // Takes bits 16-23; the lowest bits cycle quickly.
  for (char& b : bytes) b = char((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}
