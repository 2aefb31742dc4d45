// Rewriting a JPEG file so that each run of consecutive quantisation-table
// (DQT) segments and each run of Huffman-table (DHT) segments becomes one.
#pragma once

#include <cstdint>
#include <vector>

namespace zanto::codecs {

// Walks the marker segments after SOI up to the first entropy-coded data and
// copies the rest unchanged. A run whose payload would pass the 65,533 bytes
// of one segment continues in a new segment. False for a file that does not
// start with SOI or whose segments run past its end.
bool MergeTableSegments(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);

}  // namespace zanto::codecs
