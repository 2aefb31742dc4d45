/*
 * Converts between UTF-8 and UTF-16, putting U+FFFD in place of anything malformed: bad lead
 * bytes, cut-short sequences, overlong forms, surrogates encoded in UTF-8, values above U+10FFFF
 * and lone UTF-16 surrogates. Both directions first decode to one code point and then hand it to
 * an append helper for the target encoding.
 */
#include "platform/text.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes one to four bytes chosen by range; for example U+00E9 becomes 0xC3 0xA9. Callers pass no
// value above U+10FFFF, so four bytes always suffice.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // Above the BMP the value less 0x10000 splits into two 10-bit halves: U+1F600 leaves 0xF600
    // and becomes 0xD83D 0xDE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Output never needs more units than there are input bytes: a four-byte sequence yields two
  // units, and every other case yields one.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte decides how many continuation bytes follow; a stray continuation byte or a
    // byte of 0xF8 or above gets -1.
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0) {
      AppendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    // Keeps the lead's payload bits: 0x3F >> 1 is 0x1F for two-byte leads, 0x0F for three and 0x07
    // for four.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= text.size()) break;
      unsigned char t = static_cast<unsigned char>(text[i + j]);
      if ((t & 0xC0) != 0x80) break;
      c = (c << 6) | (t & 0x3F);
    }
    // j stops at the first missing or non-continuation byte, so that byte is not consumed and is
    // read again as a new lead.
    if (j <= static_cast<size_t>(extra)) {
      AppendUtf16(out, kReplacement);  // truncated sequence: skip what was read
      i += j;
      continue;
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms decode below their length's minimum: C0 AF gives 0x2F, which is under 0x80.
    bool bad = c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
    AppendUtf16(out, bad ? kReplacement : c);
    i += j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;  // lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Counts units up to the first zero; text must be non-null and zero-terminated.
size_t Utf16Length(const char16_t* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace platform
