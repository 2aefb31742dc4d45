// TIFF pictures into the 24-bit blocks of the picture plug-in interface.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plugins::tiff {

// Whether the first 4 bytes start a TIFF or BigTIFF file of either byte order.
bool IsTiff(const uint8_t* first4);

// The first picture's size; kDone or a failure code.
int32_t ReadTiffSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// Decodes the first picture through libtiff's RGBA reader into a 40-byte
// header block (*info) and bottom-up BGR rows padded to four bytes (*bits),
// both made with BlockAlloc for the caller to release. Alpha is dropped.
// Pictures of more than max_pixels pixels are refused with kNoMemory before
// their pixels are allocated; any error libtiff reports fails the decode.
// Returns kDone or a failure code; on failure nothing is stored.
int32_t DecodeTiff(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits);

}  // namespace plugins::tiff
