// Narrow (UTF-8) and wide (UTF-16) text. Malformed input becomes U+FFFD,
// as the system's own converters do without a strict flag.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Length of a NUL-terminated UTF-16 text.
size_t Utf16Length(const char16_t* text);

}  // namespace platform
