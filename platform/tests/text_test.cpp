#include <gtest/gtest.h>

#include "platform/text.h"

namespace platform {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  std::u16string wide = u"a\u00e9\u3042\U0001F600z";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(wide)), wide);
}

TEST(Utf, RejectsOverlongAndSurrogateEncodings) {
  EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\uFFFD");          // overlong '/'
  EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\uFFFD");      // encoded surrogate
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");    // lone surrogate
}

}  // namespace
}  // namespace platform
