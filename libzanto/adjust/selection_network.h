// Comparator networks that pick one rank out of n values.
#pragma once

#include <cstdint>
#include <vector>

namespace zanto::adjust {

struct Comparator {
  uint8_t low, high;  // afterwards low holds the smaller value, high the larger
};

// Batcher's odd-even merge sort for n values (O(n log^2 n) comparators), cut
// down to those that decide position `rank`: applying them leaves the rank-th
// smallest value at that position. n is 1 to 64.
std::vector<Comparator> SelectionNetwork(int n, int rank);

}  // namespace zanto::adjust
