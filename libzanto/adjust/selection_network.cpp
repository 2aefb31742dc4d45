#include "adjust/selection_network.h"

#include <algorithm>

namespace zanto::adjust {

std::vector<Comparator> SelectionNetwork(int n, int rank) {
  // The sorting network for the next power of two; comparators that touch a
  // position at or past n are dropped, which is the same as padding with
  // values larger than any input.
  int size = 1;
  while (size < n) size *= 2;
  std::vector<Comparator> sort;
  for (int p = 1; p < size; p *= 2)
    for (int k = p; k >= 1; k /= 2)
      for (int j = k % p; j + k < size; j += 2 * k)
        for (int i = 0; i < std::min(k, size - j - k); ++i)
          if ((i + j) / (p * 2) == (i + j + k) / (p * 2) && i + j + k < n)
            sort.push_back({static_cast<uint8_t>(i + j), static_cast<uint8_t>(i + j + k)});

  // Walking backwards, a comparator matters when it writes a position that a
  // later one that matters (or the answer) reads.
  std::vector<bool> needed(static_cast<size_t>(n), false);
  needed[static_cast<size_t>(rank)] = true;
  std::vector<Comparator> out;
  for (auto it = sort.rbegin(); it != sort.rend(); ++it) {
    if (!needed[it->low] && !needed[it->high]) continue;
    needed[it->low] = needed[it->high] = true;
    out.push_back(*it);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace zanto::adjust
