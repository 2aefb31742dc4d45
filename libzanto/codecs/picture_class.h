// The kind of picture a path names, judged by its extension alone.
#pragma once

#include <cstdint>

namespace zanto::codecs {

enum class PictureClass { kBmp, kJpeg, kGif, kPng, kShortcut, kOther, kNone };

// The extension starts at a full stop at length - 5, - 4, - 3 or - 2 (the
// first found in that order); letters are compared in upper case, the first
// three of them, and a fourth only to tell JPEG. Mode 1 paths are UTF-16.
PictureClass ClassifyPath(const void* path, int32_t path_mode);

}  // namespace zanto::codecs
