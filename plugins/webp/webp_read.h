// WebP pictures into the 24-bit blocks of the picture plug-in interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugins::webp {

// Whether the first 16 bytes start a WebP file (a RIFF "WEBP" form whose
// first chunk is a picture or its extended header).
bool IsWebp(const uint8_t* first16);

// The canvas size from the headers; kDone or a failure code.
int32_t ReadWebpSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// The colour profile of the file's ICCP chunk, empty when it has none; kDone
// or a failure code.
int32_t ReadWebpProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile);

// The TIFF structure of the file's EXIF chunk (a leading "Exif\0\0", which
// some writers put there, taken off); libwebp does not turn pictures, so its
// orientation holds as it is. Empty when it has none; kDone or a failure
// code.
int32_t ReadWebpExif(const uint8_t* data, size_t size, std::vector<uint8_t>& tiff);

// Decodes the whole file into a 40-byte header block (*info) and bottom-up
// BGR rows padded to four bytes (*bits), both made with BlockAlloc for the
// caller to release. Alpha is dropped as libwebp's BGR output drops it.
// Pictures of more than max_pixels pixels are refused with kNoMemory before
// anything is allocated. Returns kDone or a failure code; on failure nothing
// is stored.
int32_t DecodeWebp(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits);

}  // namespace plugins::webp
