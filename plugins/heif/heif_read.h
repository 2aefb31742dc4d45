// HEIF pictures (HEIC and AVIF) into the 24-bit blocks of the picture
// plug-in interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugins::heif {

// Whether the first 12 bytes start an ISO media file whose major brand is
// one of HEIF's still-picture or sequence brands (HEVC or AV1).
bool IsHeif(const uint8_t* first12);

// The primary picture's size as it is shown, its rotation applied; kDone or
// a failure code.
int32_t ReadHeifSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// The ICC profile the primary picture carries (a "prof" or "rICC" colour
// box), empty when it has none or only a colour description without one;
// kDone or a failure code.
int32_t ReadHeifProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile);

// The Exif block of the primary picture (its TIFF structure), with the
// orientation tag set to 1: libheif turns and mirrors the pixels by the
// file's own transforms, which a camera keeps in step with the tag, so the
// tag must not turn them again. Empty when it has none; kDone or a failure
// code.
int32_t ReadHeifExif(const uint8_t* data, size_t size, std::vector<uint8_t>& tiff);

// Decodes the primary picture, its rotation, mirroring and crop applied as
// libheif applies them, into a 40-byte header block (*info) and bottom-up
// BGR rows padded to four bytes (*bits), both made with BlockAlloc for the
// caller to release. Alpha is dropped and deeper samples are cut to 8 bits
// as libheif's interleaved RGB output does. Pictures of more than
// max_pixels pixels are refused with kNoMemory before they are decoded.
// Returns kDone or a failure code; on failure nothing is stored.
int32_t DecodeHeif(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits);

}  // namespace plugins::heif
