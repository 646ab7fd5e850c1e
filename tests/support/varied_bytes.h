// Test contents whose bytes differ from place to place, so that a read from
// the wrong place shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// `size` bytes of a fixed pseudo-random run, started from `seed`.
std::string variedBytes(size_t size, uint32_t seed = 12345);
