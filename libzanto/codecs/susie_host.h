// The plug-in tables that picture loads ask, and the search for the first
// plug-in that accepts a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zanto.h"

namespace zanto::codecs {

struct PlugIn {
  zanto_spi_is_supported is_supported = nullptr;
  zanto_spi_get_picture get_picture = nullptr;
  zanto_spi_get_picture get_preview = nullptr;
  zanto_spi_get_picture_info get_picture_info = nullptr;
};

// The first plug-in of the tables that accepts the file (asked with its first
// 2176 bytes, then with those after a 128-byte header); false when none does,
// or the file cannot be read or is empty.
bool FindPlugIn(const std::string& name, PlugIn& found);

// The profile the accepting plug-in reports through its GetColourProfile
// entry: kProfileFound with out filled, else kNoProfile (no plug-in accepts
// the file, it has no such entry, or it reports none).
int32_t PlugInProfile(const std::string& name, std::vector<uint8_t>& out);

// The same for the Exif block of the optional GetExifBlock entry.
int32_t PlugInExif(const std::string& name, std::vector<uint8_t>& out);

}  // namespace zanto::codecs
