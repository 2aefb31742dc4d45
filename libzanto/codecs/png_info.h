// The header and text chunks of a PNG file, read without decoding it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_source.h"

namespace zanto::codecs {

struct PngText {
  std::string keyword;  // UTF-8
  std::string text;     // UTF-8
};

struct PngSummary {
  uint32_t width = 0;
  uint32_t height = 0;
  int depth = 0;               // bit depth × channels
  std::vector<PngText> texts;  // those before the image data, in file order
};

// False for a bad signature or a decoding error.
bool ReadPngSummary(ByteSource& source, PngSummary& out);

}  // namespace zanto::codecs
