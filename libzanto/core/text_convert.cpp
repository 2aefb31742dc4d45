/*
 * Converts text between UTF-8 and UTF-16 into new BlockAlloc blocks that the caller releases, and
 * returns null on failure. Each exported call runs its work inside zanto::Guarded, with null as
 * the answer on failure. The path calls add or strip the long-path prefix around the plain text
 * conversions. ToBlock sizes every converted block.
 */
#include <cstring>
#include <string_view>

#include "core/boundary.h"
#include "dib.h"
#include "platform/file.h"
#include "platform/text.h"
#include "zanto.h"

namespace {

constexpr char16_t kWidePrefix[] = u"\\\\?\\";

// A new block holding units (or, for 0, just enough) code units of text and a
// terminator; null when a given count is too small.
template <typename Char>
void* ToBlock(std::basic_string_view<Char> text, int64_t units) {
  int64_t needed = static_cast<int64_t>(text.size()) + 1;
  // For a 5-unit text, needed is 6: units 4 or a negative count fails, and units 0 or 6 gives a
  // 6-unit block.
  if (units < 0 || (units > 0 && units < needed)) return nullptr;
  int64_t count = units > 0 ? units : needed;
  void* block = BlockAlloc(static_cast<size_t>(count) * sizeof(Char));
  // Only the text's units are copied.
  if (block) std::memcpy(block, text.data(), text.size() * sizeof(Char));
  return block;
}

std::u16string_view WideView(const uint16_t* text) {
  auto* w = reinterpret_cast<const char16_t*>(text);
  return {w, platform::Utf16Length(w)};
}

}  // namespace

extern "C" {

void* StrConvAtoW(const char* text, int32_t units) {
  return zanto::Guarded<void*>(nullptr, [&]() -> void* {
    if (!text) return nullptr;
    std::u16string wide = platform::Utf8ToUtf16(text);
    return ToBlock<char16_t>(wide, units);
  });
}

void* StrConvAtoW_Filter(const char* list) {
  return zanto::Guarded<void*>(nullptr, [&]() -> void* {
    if (!list) return nullptr;
    size_t n = 0;
    while (!(list[n] == '\0' && list[n + 1] == '\0')) ++n;
    // n stops at the first of the two closing NULs, so adding 2 carries both into the conversion.
    n += 2;  // both closing NULs
    std::u16string wide = platform::Utf8ToUtf16({list, n});
    // The block is exactly the converted size; the converted double NUL already ends it.
    void* block = BlockAlloc(wide.size() * sizeof(char16_t));
    if (block) std::memcpy(block, wide.data(), wide.size() * sizeof(char16_t));
    return block;
  });
}

void* StrConvWtoA(const uint16_t* text, int32_t bytes) {
  return zanto::Guarded<void*>(nullptr, [&]() -> void* {
    if (!text) return nullptr;
    std::string narrow = platform::Utf16ToUtf8(WideView(text));
    return ToBlock<char>(narrow, bytes);
  });
}

void* ConvPathNameAtoW(const char* path) {
  return zanto::Guarded<void*>(nullptr, [&]() -> void* {
    if (!path) return nullptr;
    constexpr size_t kMaxPath = 32767;
    size_t n = std::strlen(path);
    // Paths over the limit fail before the prefix is added.
    if (n > kMaxPath) return nullptr;
    std::string prefixed = std::string(platform::kLongPathPrefix) + path;
    return StrConvAtoW(prefixed.c_str(), 16388);
  });
}

void* ConvPathNameWtoA(const uint16_t* path) {
  return zanto::Guarded<void*>(nullptr, [&]() -> void* {
    char* narrow = static_cast<char*>(StrConvWtoA(path, 32767));
    // The four prefix bytes are shifted out in place, and the memmove carries the terminator too.
    if (narrow && std::strncmp(narrow, platform::kLongPathPrefix, 4) == 0)
      std::memmove(narrow, narrow + 4, std::strlen(narrow + 4) + 1);
    return narrow;
  });
}

const uint16_t* CutLongPathMark(const uint16_t* path) {
  // A null path passes through unchanged.
  if (path && WideView(path).starts_with(kWidePrefix)) return path + 4;
  return path;
}

}  // extern "C"
