// The arithmetic of the window services, shared by the library and its
// window module and tested without windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zanto {

// Writes the dropped paths as "\"p\"" items one space apart, NUL-terminated,
// stopping at the first path that does not fit; returns how many went in.
int32_t FillDropText(const std::vector<std::string>& paths, char* buffer, int32_t size);

struct ShellRect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t right() const { return left + width; }
  int32_t bottom() const { return top + height; }
};

// The place of a width x (height + extra) window centred over owner and kept
// inside the desktop.
ShellRect CentreOver(int32_t width, int32_t height, int32_t extra_height, const ShellRect& owner,
                     const ShellRect& desktop);

// Free bytes in the four parts of GetDriveFree.
struct FreeParts {
  int32_t bytes, kb, mb, gb;
};
FreeParts SplitFreeBytes(uint64_t free_bytes);

// A filter list of NUL-terminated texts ended by an empty one, as pairs.
struct FilterPair {
  std::string description, patterns;
};
std::vector<FilterPair> ParseFilterList(const char* list);

}  // namespace zanto
