/*
 * Sorts a path into a picture class by its extension alone, for narrow and UTF-16 paths alike.
 */
#include "picture_class.h"

#include <string_view>
#include <type_traits>

#include "platform/file.h"
#include "platform/text.h"

namespace zanto::codecs {
namespace {

// Upper case as the dispatch has always taken it: every code from 'a' up
// loses 32, letters or not.
template <typename Char>
unsigned Upper(Char c) {
  unsigned u = static_cast<std::make_unsigned_t<Char>>(c);
  // For example '{' (123) becomes '[' (91); UTF-16 units above 'a' are shifted too.
  return u >= 'a' ? u - 32 : u;
}

template <typename Char>
PictureClass Classify(std::basic_string_view<Char> path) {
  const int64_t n = static_cast<int64_t>(path.size());
  int64_t dot = -1;
  // For "x.tar.gz" the dot at length - 3 wins, and the extension "gz" is too short for any word,
  // so the path is kOther.
  for (int64_t back : {5, 4, 3, 2})
    if (n - back >= 0 && path[static_cast<size_t>(n - back)] == Char('.')) {
      dot = n - back;
      break;
    }
  if (dot < 0) return PictureClass::kNone;
  const std::basic_string_view<Char> ext = path.substr(static_cast<size_t>(dot + 1));
  auto is = [&](const char* word, size_t letters) {
    if (ext.size() < letters) return false;
    for (size_t i = 0; i < letters; ++i)
      if (Upper(ext[i]) != static_cast<unsigned char>(word[i])) return false;
    return true;
  };
  // Words are matched as prefixes, so "a.bmpx" is kBmp.
  if (is("BMP", 3)) return PictureClass::kBmp;
  // The four-letter spelling counts only when the extension is exactly four letters long.
  if (is("JPG", 3) || (ext.size() == 4 && is("JPEG", 4))) return PictureClass::kJpeg;
  if (is("GIF", 3)) return PictureClass::kGif;
  if (is("PNG", 3)) return PictureClass::kPng;
  if (is("LNK", 3)) return PictureClass::kShortcut;
  return PictureClass::kOther;
}

}  // namespace

PictureClass ClassifyPath(const void* path, int32_t path_mode) {
  // A null path is kNone, like one with no dot in the searched places.
  if (!path) return PictureClass::kNone;
  if (path_mode == platform::kPathWide) {
    auto* wide = static_cast<const char16_t*>(path);
    return Classify(std::u16string_view(wide, platform::Utf16Length(wide)));
  }
  return Classify(std::string_view(static_cast<const char*>(path)));
}

}  // namespace zanto::codecs
