/*
 * Tests UTF round trips over one-, two- and three-byte and supplementary characters, replacement
 * of overlong, surrogate and lone-surrogate input, and LateBound's caching of a found symbol and
 * its nullptr for a missing library or symbol.
 */
#include <gtest/gtest.h>

#include "platform/system.h"
#include "platform/text.h"

namespace platform {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  std::u16string wide = u"a\u00e9\u3042\U0001F600z";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(wide)), wide);
}

TEST(Utf, RejectsOverlongAndSurrogateEncodings) {
  EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\uFFFD");        // overlong '/'
  EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\uFFFD");    // encoded surrogate
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
}

TEST(LateBound, FindsOnceAndRetriesMisses) {
  LateBound cosine("libm.so.6", "cos");
  void* entry = cosine.Get();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(cosine.Get(), entry);
  // cos(0.0) is exactly 1.0.
  EXPECT_EQ(reinterpret_cast<double (*)(double)>(entry)(0.0), 1.0);
  LateBound missing("libnot-there-at-all.so", "f");
  EXPECT_EQ(missing.Get(), nullptr);
  EXPECT_EQ(missing.Get(), nullptr);
  LateBound no_symbol("libm.so.6", "no_such_function_here");
  EXPECT_EQ(no_symbol.Get(), nullptr);
}

}  // namespace
}  // namespace platform
