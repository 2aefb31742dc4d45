/*
 * Holds the arithmetic behind the shell entries that needs no window: packing dropped paths into a
 * text buffer, placing a centred window, splitting a free-byte count and reading a NUL-separated
 * filter list. Each function depends only on its arguments, so the tests call them without a
 * toolkit.
 */
#include "shell/shell_logic.h"

#include <cstring>

namespace zanto {

int32_t FillDropText(const std::vector<std::string>& paths, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  int64_t used = 0;
  int32_t taken = 0;
  for (const std::string& path : paths) {
    const int64_t length = static_cast<int64_t>(path.size());
    // An item takes length + 3 bytes, and its space at used + length + 2 must lie below size. With
    // size 8, "/a.jp" ends at 7 and fits. Shorter paths after a failing one are not tried.
    if (used + length + 2 >= size) break;
    buffer[used++] = '"';
    std::memcpy(buffer + used, path.data(), path.size());
    used += length;
    buffer[used++] = '"';
    buffer[used++] = ' ';
    ++taken;
  }
  // The last space becomes the terminator; no path at all leaves "".
  buffer[used > 0 ? used - 1 : 0] = '\0';
  return taken;
}

ShellRect CentreOver(int32_t width, int32_t height, int32_t extra_height, const ShellRect& owner,
                     const ShellRect& desktop) {
  ShellRect r;
  r.width = width;
  r.height = height + extra_height;
  r.left = owner.left + owner.width / 2 - r.width / 2;
  r.top = owner.top + owner.height / 2 - r.height / 2;
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  // These run after the zero clamps, so a window larger than the desktop ends with a negative left
  // or top.
  if (r.right() > desktop.right()) r.left = desktop.right() - r.width;
  if (r.bottom() > desktop.bottom()) r.top = desktop.bottom() - r.height;
  return r;
}

FreeParts SplitFreeBytes(uint64_t free_bytes) {
  // Each lower part keeps 10 bits: 5,000,000,000 gives 4 GB, 672 MB, 380 KB and 512 bytes, and gb
  // is capped at INT32_MAX.
  const uint64_t gb = free_bytes >> 30;
  return {static_cast<int32_t>(free_bytes & 0x3FF),
          static_cast<int32_t>((free_bytes >> 10) & 0x3FF),
          static_cast<int32_t>((free_bytes >> 20) & 0x3FF),
          static_cast<int32_t>(gb > INT32_MAX ? INT32_MAX : gb)};
}

std::vector<FilterPair> ParseFilterList(const char* list) {
  std::vector<FilterPair> pairs;
  if (!list) return pairs;
  const char* p = list;
  while (*p) {
    FilterPair pair;
    pair.description = p;
    p += pair.description.size() + 1;
    // For "All\0\0" no pair is kept.
    if (!*p) break;  // a description without its pattern ends the list
    pair.patterns = p;
    p += pair.patterns.size() + 1;
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

}  // namespace zanto
