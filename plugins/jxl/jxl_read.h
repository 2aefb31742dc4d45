// JPEG XL pictures into the 24-bit blocks of the picture plug-in interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugins::jxl {

// Whether the first 12 bytes start a JPEG XL codestream or its container.
bool IsJxl(const uint8_t* first12);

// The picture's size as it is shown, its orientation applied; kDone or a
// failure code.
int32_t ReadJxlSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// The ICC profile the file carries, empty when its colours are described by
// JPEG XL's own encoding (sRGB and its kin) instead; kDone or a failure code.
int32_t ReadJxlProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile);

// The TIFF structure of the file's "Exif" box (Brotli-compressed or not),
// with the orientation tag set to 1: libjxl turns the pixels by the
// codestream's own orientation, which the Exif tag only repeats. Empty when
// it has none (a bare codestream never has); kDone or a failure code.
int32_t ReadJxlExif(const uint8_t* data, size_t size, std::vector<uint8_t>& tiff);

// Decodes the first frame, its orientation applied as libjxl applies it,
// into a 40-byte header block (*info) and bottom-up BGR rows padded to four
// bytes (*bits), both made with BlockAlloc for the caller to release. Alpha
// is dropped, grey is spread to three channels and deeper samples are cut
// to 8 bits, as libjxl's 8-bit RGB output does. Pictures of more than
// max_pixels pixels are refused with kNoMemory before they are decoded.
// Returns kDone or a failure code; on failure nothing is stored.
int32_t DecodeJxl(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits);

}  // namespace plugins::jxl
